// Liquids: each queued cell works out from its neighbours what it should
// hold. Sources stay; flowing liquid is level 7 beside a source, one less per
// cell outward, reaching `liquid_range` cells; liquid falls into the cell
// below at level 7 with the falling flag. Two sources beside a cell over
// solid ground (or over a source) renew it when the liquid is renewable.
// Different liquids never merge. Cells of a viscous liquid wait that many
// passes before they spread on.
//
// Liquid settles: a cell is queued only when something around it changed.
// A source asks its neighbours to follow but never a neighbouring source
// (a source does not change by flowing, and its neighbours are queued by
// whatever changes next to them), so still water drains the queue. A cell
// is queued at most once, marked in its map block; only cells of loaded
// blocks are queued, and the marks travel with the block through the store.
#include <algorithm>
#include <array>

#include "engine/map/world.h"

namespace vk {

namespace {

const Pos kHorizontal[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
const Pos kAll[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr Pos kUp{0, 1, 0}, kDown{0, -1, 0};

} // namespace

void World::enqueue_liquid(const Pos& p, int wait) {
  if (!inside_world(p)) return;
  MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return;
  uint16_t i = local_index(p);
  if (b->liquid_queued[i]) return;
  b->liquid_queued[i] = true;
  b->modified = true; // the queued cells are stored with the block
  liquid_queue_.push_back({p, wait});
}

void World::queue_liquid_update(const Pos& p) {
  auto is_liquid = [&](const Pos& q) { return def_at(q).liquidtype != LiquidType::none; };
  bool near_liquid = is_liquid(p);
  for (const Pos& d : kAll)
    if (is_liquid(p + d)) {
      near_liquid = true;
      enqueue_liquid(p + d, 0);
    }
  if (near_liquid) enqueue_liquid(p, 0);
}

void World::restore_queued_liquid(MapBlock& b) {
  Pos o = block_origin(b.blockpos);
  b.liquid_queued.reset(); // a block kept in memory by its store may carry the marks of its last write
  for (const QueuedLiquid& q : b.queued_liquid) {
    if (b.liquid_queued[q.cell]) continue;
    b.liquid_queued[q.cell] = true;
    restored_liquid_.push_back({{o + local_pos(q.cell), q.wait}, q.order});
  }
  b.queued_liquid.clear();
  // In the order they were queued before, across the blocks loaded so far.
  std::stable_sort(restored_liquid_.begin(), restored_liquid_.end(),
                   [](const RestoredLiquid& x, const RestoredLiquid& y) { return x.order < y.order; });
}

void World::note_queued_liquid() {
  for (const Pos& bp : changed_blocks_)
    if (MapBlock* b = loaded_block(bp); b && b->modified) b->queued_liquid.clear();
  uint32_t order = 0;
  auto note = [&](const LiquidEntry& e) {
    MapBlock* b = loaded_block(node_to_block(e.pos));
    uint16_t i = local_index(e.pos);
    if (b && b->modified && b->liquid_queued[i]) b->queued_liquid.push_back({i, e.wait, order});
    ++order;
  };
  for (const RestoredLiquid& r : restored_liquid_) note(r.entry);
  for (const LiquidEntry& e : liquid_queue_) note(e);
}

void World::queue_liquids_of_blocks(const std::vector<MapBlock*>& blocks) {
  // What a cell's update can do, by content.
  enum class Kind : uint8_t { closed, open, source, flowing };
  std::vector<Kind> kinds(items_.content_count());
  for (size_t c = 0; c < kinds.size(); ++c) {
    const ItemDef& d = items_.node_def(content_t(c));
    kinds[c] = d.liquidtype == LiquidType::source    ? Kind::source
               : d.liquidtype == LiquidType::flowing ? Kind::flowing
               : d.floodable || d.buildable_to       ? Kind::open
                                                     : Kind::closed;
  }
  auto liquid_kind = [](Kind k) { return k == Kind::source || k == Kind::flowing; };
  auto holds_liquid = [&](const MapBlock& m) {
    for (const auto& e : m.summary.entries())
      if (e.content < kinds.size() && liquid_kind(kinds[e.content])) return true;
    return false;
  };
  constexpr int S = MAP_BLOCKSIZE;
  // The kinds of a block's cells and of three layers around it (as far as
  // the tests below reach from a cell beside the block), read once per block.
  constexpr int P = S + 6;
  std::vector<Kind> padded(size_t(P * P * P));
  std::vector<bool> row_of_sources(size_t(P * P)); // by z, then y
  // Whether a cell of the block or of the layer around it is still, asked
  // for up to seven times: each answer is kept (-1: not asked yet).
  constexpr int R = S + 2;
  std::vector<int8_t> known_still(size_t(R * R * R));
  for (const MapBlock* block : blocks) {
    const MapBlock& b = *block;
    const bool inside = holds_liquid(b);
    // Faces next to a block that holds liquid, by direction as in kAll.
    bool face_wet[6];
    for (int f = 0; f < 6; ++f) {
      const MapBlock* n = loaded_block(b.blockpos + kAll[f]);
      face_wet[f] = n && holds_liquid(*n);
    }
    if (!inside && std::none_of(face_wet, face_wet + 6, [](bool w) { return w; })) continue;
    const Pos o = block_origin(b.blockpos);
    // A cell that is not loaded or lies outside the world is closed (its
    // update does nothing). Rows are read a neighbour block at a time.
    const MapBlock* around[27];
    for (int z = -1, k = 0; z <= 1; ++z)
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x, ++k) around[k] = k == 13 ? &b : loaded_block(b.blockpos + Pos{x, y, z});
    const bool all_in_world = inside_world(o - Pos{3, 3, 3}) && inside_world(o + Pos{S + 2, S + 2, S + 2});
    static constexpr int kSegment[3][2] = {{-3, 0}, {0, S}, {S, S + 3}}; // x from, to, by neighbour
    Kind* cell = padded.data();
    for (int z = -3; z < S + 3; ++z)
      for (int y = -3; y < S + 3; ++y) {
        Kind* const row_start = cell;
        for (int seg = 0; seg < 3; ++seg) {
          const MapBlock* m = around[seg + 3 * ((y >> 4) + 1) + 9 * ((z >> 4) + 1)];
          const int from = kSegment[seg][0], to = kSegment[seg][1];
          if (!m) {
            std::fill(cell, cell + (to - from), Kind::closed);
            cell += to - from;
            continue;
          }
          const content_t* row = m->content.data() + size_t((z & 15) * S * S + (y & 15) * S);
          for (int x = from; x < to; ++x, ++cell) {
            content_t c = row[x & 15];
            *cell = c < kinds.size() && (all_in_world || inside_world(o + Pos{x, y, z})) ? kinds[c] : Kind::closed;
          }
        }
        row_of_sources[size_t((z + 3) * P + y + 3)] =
            std::all_of(row_start, cell, [](Kind k) { return k == Kind::source; });
      }
    auto kind_at = [&](const Pos& l) { return padded[size_t(((l.z + 3) * P + l.y + 3) * P + l.x + 3)]; };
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
    std::fill(known_still.begin(), known_still.end(), int8_t(-1));
    auto enqueue = [&](const Pos& l) {
      int8_t& known = known_still[size_t(((l.z + 1) * R + l.y + 1) * R + l.x + 1)];
      if (known < 0) known = still(l) ? 1 : 0;
      if (!known) enqueue_liquid(o + l, 0);
    };
    // A row of cells with nothing but sources within two cells around is
    // still through and through: its cells queue nothing.
    auto among_sources = [&](int y, int z) {
      for (int dz = -2; dz <= 2; ++dz)
        for (int dy = -2; dy <= 2; ++dy)
          if (!row_of_sources[size_t((z + dz + 3) * P + y + dy + 3)]) return false;
      return true;
    };
    // What queue_liquid_update does for each cell, in the order of their index.
    for (int z = 0; z < S; ++z)
      for (int y = 0; y < S; ++y) {
        if (among_sources(y, z)) continue;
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
              enqueue(l + d);
            }
          if (near_liquid) enqueue(l);
        }
      }
  }
}

void World::run_liquid_pass() {
  // Cells restored from the store were queued before any queued since.
  for (auto it = restored_liquid_.rbegin(); it != restored_liquid_.rend(); ++it) liquid_queue_.push_front(it->entry);
  restored_liquid_.clear();
  liquid_cells_last_pass_ = 0;
  size_t n = liquid_queue_.size();
  for (size_t k = 0; k < n && !liquid_queue_.empty(); ++k) {
    LiquidEntry e = liquid_queue_.front();
    liquid_queue_.pop_front();
    MapBlock* b = loaded_block(node_to_block(e.pos));
    uint16_t i = local_index(e.pos);
    if (!b || !b->liquid_queued[i]) continue; // its block unloaded since
    if (e.wait > 0) {
      liquid_queue_.push_back({e.pos, e.wait - 1});
      continue;
    }
    b->liquid_queued[i] = false;
    ++liquid_cells_last_pass_;
    LiquidFlow flow = flow_liquid_cell(e.pos);
    if (!flow.spreads) continue;
    for (const Pos& d : kAll) {
      Pos q = e.pos + d;
      if (flow.from_source && def_at(q).liquidtype == LiquidType::source) continue;
      enqueue_liquid(q, flow.wait);
    }
  }
}

World::LiquidFlow World::flow_liquid_cell(const Pos& p) {
  content_t here = get_content(p);
  if (here == CONTENT_IGNORE) return {};
  const ItemDef& def = items_.node_def(here);
  auto source_of = [&](const ItemDef& d) -> content_t {
    if (d.liquidtype == LiquidType::source) return items_.content_id(d.name);
    if (d.liquidtype == LiquidType::flowing) {
      const ItemDef* s = items_.find(d.liquid_alternative_source);
      return s ? items_.content_id(s->name) : CONTENT_UNKNOWN;
    }
    return CONTENT_IGNORE;
  };
  auto range_of = [&](content_t src) { return std::clamp(items_.node_def(src).liquid_range, 0, 8); };
  // Cells liquid of kind `src` may run into.
  auto open_for = [&](const Pos& q, content_t src) {
    content_t c = get_content(q);
    if (c == CONTENT_IGNORE) return false;
    const ItemDef& d = items_.node_def(c);
    if (d.liquidtype == LiquidType::flowing) return source_of(d) == src;
    if (d.liquidtype == LiquidType::source) return false;
    return d.floodable || d.buildable_to;
  };

  if (def.liquidtype == LiquidType::source) {
    if (range_of(here) > 0) return {.spreads = true, .from_source = true, .wait = std::max(0, def.liquid_viscosity)};
    return {};
  }
  bool open_here = def.liquidtype == LiquidType::flowing || def.floodable || def.buildable_to;
  if (!open_here) return {};
  content_t kind = def.liquidtype == LiquidType::flowing ? source_of(def) : CONTENT_IGNORE;

  content_t best_src = CONTENT_IGNORE;
  int best_level = -1;
  bool falling = false;
  auto offer = [&](content_t src, int level, bool from_above) {
    if (kind != CONTENT_IGNORE && src != kind) return; // different liquids never merge
    if (best_src != CONTENT_IGNORE && src != best_src) return;
    if (level < 8 - range_of(src)) return;
    if (level > best_level) {
      best_src = src;
      best_level = level;
      falling = from_above;
    }
  };
  const ItemDef& above = def_at(p + kUp);
  if (above.liquidtype != LiquidType::none) offer(source_of(above), 7, true);
  std::map<content_t, int> sources_beside;
  for (const Pos& d : kHorizontal) {
    Pos q = p + d;
    content_t c = get_content(q);
    if (c == CONTENT_IGNORE) continue;
    const ItemDef& nd = items_.node_def(c);
    if (nd.liquidtype == LiquidType::none) continue;
    content_t src = source_of(nd);
    if (nd.liquidtype == LiquidType::source) {
      ++sources_beside[src];
      offer(src, 7, false);
      continue;
    }
    if (open_for(q + kDown, src)) continue; // it falls instead of spreading
    Node n = get_node(q);
    offer(src, (n.param2 & 7) - 1, false);
  }
  bool becomes_source = false;
  for (const auto& [src, count] : sources_beside) {
    if (count < 2 || !items_.node_def(src).liquid_renewable) continue;
    if (kind != CONTENT_IGNORE && src != kind) continue;
    content_t below = get_content(p + kDown);
    const ItemDef& bd = items_.node_def(below);
    bool solid = below != CONTENT_IGNORE && bd.liquidtype == LiquidType::none && bd.walkable;
    if (solid || below == src) {
      best_src = src;
      becomes_source = true;
      break;
    }
  }

  Node old = get_node(p);
  Node next;
  if (becomes_source) {
    next = Node{items_.node_name(best_src), 0, 0};
  } else if (best_src != CONTENT_IGNORE) {
    const ItemDef* flowing = items_.find(items_.node_def(best_src).liquid_alternative_flowing);
    if (!flowing) return {};
    next = Node{flowing->name, 0, uint8_t(best_level | (falling ? LIQUID_FALLING : 0))};
  } else if (def.liquidtype == LiquidType::flowing) {
    next = Node{"air", 0, 0};
  } else {
    return {};
  }
  if (next.name == old.name && next.param2 == old.param2) return {};

  if (def.liquidtype == LiquidType::none) {
    // A floodable node may refuse the liquid; otherwise it is replaced as set node does.
    if (def.floodable && def.on_flood && def.on_flood(p, old, next)) return {};
    set_node(p, next);
  } else {
    swap_node(p, next);
  }
  int wait = best_src != CONTENT_IGNORE ? std::max(0, items_.node_def(best_src).liquid_viscosity) : 0;
  return {.spreads = true, .wait = wait};
}

} // namespace vk
