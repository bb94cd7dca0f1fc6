#include "engine/map/liquid_queueing.h"

#include <algorithm>

#include "engine/content/item_def.h"

namespace vk {

namespace {

constexpr int S = MAP_BLOCKSIZE;
constexpr int P = S + 6; // the padded block
constexpr int R = S + 2; // the block and the layer around it
const Pos kHorizontal[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
const Pos kAll[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr Pos kUp{0, 1, 0};
// Not a kind: the cells of a block holding more than one content.
constexpr LiquidKind kMixed = LiquidKind(0xFF);

bool liquid_kind(LiquidKind k) { return k == LiquidKind::source || k == LiquidKind::flowing; }

} // namespace

LiquidKind liquid_kind_of(const ItemDef& d) {
  return d.liquidtype == LiquidType::source    ? LiquidKind::source
         : d.liquidtype == LiquidType::flowing ? LiquidKind::flowing
         : d.floodable || d.buildable_to       ? LiquidKind::open
                                               : LiquidKind::closed;
}

BlockLiquidCells::BlockLiquidCells(const LiquidKinds& kinds)
    : kinds_(kinds), padded_(size_t(P * P * P)), row_of_sources_(size_t(P * P)), row_wet_(size_t(P * P)),
      known_still_(size_t(R * R * R)) {}

bool BlockLiquidCells::holds_liquid(const MapBlock& m) const {
  for (const auto& e : m.summary.entries())
    if (e.content < kinds_.size() && liquid_kind(kinds_[e.content])) return true;
  return false;
}

bool BlockLiquidCells::touches_liquid(const MapBlock* const (&around)[27]) const {
  if (holds_liquid(*around[13])) return true;
  for (const Pos& d : kAll)
    if (const MapBlock* n = around[around_slot(d)]; n && holds_liquid(*n)) return true;
  return false;
}

void BlockLiquidCells::find(const MapBlock* const (&around)[27], const std::function<void(const Pos&)>& enqueue) {
  using Kind = LiquidKind;
  const MapBlock& b = *around[13];
  const bool inside = holds_liquid(b);
  // Faces next to a block that holds liquid, by direction as in kAll.
  bool face_wet[6];
  for (int f = 0; f < 6; ++f) {
    const MapBlock* n = around[around_slot(kAll[f])];
    face_wet[f] = n && holds_liquid(*n);
  }
  if (!inside && std::none_of(face_wet, face_wet + 6, [](bool w) { return w; })) return;
  const Pos o = block_origin(b.blockpos);
  // Rows are read a neighbour block at a time.
  const bool all_in_world = inside_world(o - Pos{3, 3, 3}) && inside_world(o + Pos{S + 2, S + 2, S + 2});
  static constexpr int kSegment[3][2] = {{-3, 0}, {0, S}, {S, S + 3}}; // x from, to, by neighbour
  // A block of one content (stone, air, open water) gives its rows that
  // content's kind throughout.
  Kind uniform[27];
  for (int k = 0; k < 27; ++k) {
    const MapBlock* m = around[k];
    const auto* held = m ? &m->summary.entries() : nullptr;
    uniform[k] = !m ? Kind::closed
                 : held->size() == 1 && all_in_world
                     ? (held->front().content < kinds_.size() ? kinds_[held->front().content] : Kind::closed)
                     : kMixed;
  }
  Kind* cell = padded_.data();
  for (int z = -3; z < S + 3; ++z)
    for (int y = -3; y < S + 3; ++y) {
      Kind* const row_start = cell;
      for (int seg = 0; seg < 3; ++seg) {
        const int k = seg + 3 * ((y >> 4) + 1) + 9 * ((z >> 4) + 1);
        const int from = kSegment[seg][0], to = kSegment[seg][1];
        if (uniform[k] != kMixed) {
          std::fill(cell, cell + (to - from), uniform[k]);
          cell += to - from;
          continue;
        }
        const content_t* row = around[k]->content.data() + size_t((z & 15) * S * S + (y & 15) * S);
        for (int x = from; x < to; ++x, ++cell) {
          content_t c = row[x & 15];
          *cell = c < kinds_.size() && (all_in_world || inside_world(o + Pos{x, y, z})) ? kinds_[c] : Kind::closed;
        }
      }
      const size_t r = size_t((z + 3) * P + y + 3);
      row_of_sources_[r] = std::all_of(row_start, cell, [](Kind k) { return k == Kind::source; });
      row_wet_[r] = std::any_of(row_start, cell, liquid_kind);
    }
  auto kind_at = [&](const Pos& l) { return padded_[size_t(((l.z + 3) * P + l.y + 3) * P + l.x + 3)]; };
  // A cell whose update leaves it as it is and queues nothing: a closed one,
  // or an open one with no liquid above or beside to flow in from.
  auto still_dry = [&](const Pos& l, Kind k) {
    if (k == Kind::closed) return true;
    if (k != Kind::open) return false;
    if (liquid_kind(kind_at(l + kUp))) return false;
    for (const Pos& d : kHorizontal)
      if (liquid_kind(kind_at(l + d))) return false;
    return true;
  };
  // A source queues its neighbours but other sources: when those neighbours
  // stay as they are, its update changes nothing either.
  auto still = [&](const Pos& l) {
    Kind k = kind_at(l);
    if (k != Kind::source) return still_dry(l, k);
    for (const Pos& d : kAll) {
      Kind n = kind_at(l + d);
      if (n != Kind::source && !still_dry(l + d, n)) return false;
    }
    return true;
  };
  std::fill(known_still_.begin(), known_still_.end(), int8_t(-1));
  auto queue = [&](const Pos& l) {
    int8_t& known = known_still_[size_t(((l.z + 1) * R + l.y + 1) * R + l.x + 1)];
    if (known < 0) known = still(l) ? 1 : 0;
    if (!known) enqueue(o + l);
  };
  // A row of cells with nothing but sources within two cells around is
  // still through and through: its cells queue nothing.
  auto among_sources = [&](int y, int z) {
    for (int dz = -2; dz <= 2; ++dz)
      for (int dy = -2; dy <= 2; ++dy)
        if (!row_of_sources_[size_t((z + dz + 3) * P + y + dy + 3)]) return false;
    return true;
  };
  // A row with no liquid in it or in the rows beside it has no cell near liquid.
  auto dry_around = [&](int y, int z) {
    auto wet = [&](int y, int z) { return row_wet_[size_t((z + 3) * P + y + 3)]; };
    return !wet(y, z) && !wet(y + 1, z) && !wet(y - 1, z) && !wet(y, z + 1) && !wet(y, z - 1);
  };
  // What queue_liquid_update does for each cell, in the order of their index.
  for (int z = 0; z < S; ++z)
    for (int y = 0; y < S; ++y) {
      if (dry_around(y, z) || among_sources(y, z)) continue;
      for (int x = 0; x < S; ++x) {
        const Pos l{x, y, z};
        bool on_wet_face = (face_wet[0] && l.y == S - 1) || (face_wet[1] && l.y == 0) ||
                           (face_wet[2] && l.x == S - 1) || (face_wet[3] && l.x == 0) ||
                           (face_wet[4] && l.z == S - 1) || (face_wet[5] && l.z == 0);
        if (!inside && !on_wet_face) continue; // no liquid in or beside the cell
        bool near_liquid = liquid_kind(kind_at(l));
        for (const Pos& d : kAll)
          if (liquid_kind(kind_at(l + d))) {
            near_liquid = true;
            queue(l + d);
          }
        if (near_liquid) queue(l);
      }
    }
}

} // namespace vk
