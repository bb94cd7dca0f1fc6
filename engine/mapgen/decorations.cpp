/*
 * Scatters single-node columns and schematics over the ground of a chunk. ground_heights finds one
 * floor per column; place_decorations then passes the entries in turn to a Decorator, whose run
 * picks the spots and whose try_place checks and fills them. Later entries see the nodes that
 * earlier ones wrote, while the ground heights stay as given. Each entry seeds its own random
 * stream from the block seed and its id, so the draws of one do not shift those of another.
 */
#include "engine/mapgen/decorations.h"

#include <algorithm>
#include <climits>

#include "engine/content/registry.h"
#include "engine/core/random.h"

namespace vk {

namespace {

bool is_liquid(const ItemRegistry& items, content_t c) {
  return items.node_def(c).liquidtype != LiquidType::none;
}

// Ground is anything but air, ignore, liquids and nodes that are not walkable.
bool is_ground(const ItemRegistry& items, content_t c) {
  if (c == CONTENT_AIR || c == CONTENT_IGNORE) return false;
  const ItemDef& d = items.node_def(c);
  return d.walkable && d.liquidtype == LiquidType::none;
}

bool contains(const std::vector<content_t>& v, content_t c) { return std::find(v.begin(), v.end(), c) != v.end(); }

// Holds references only, so it must not outlive the place_decorations call that builds it.
struct Decorator {
  VoxelBuffer& vm;
  const DecorationArea& area;
  const ItemRegistry& items;
  const BiomeLookup& biome_at;
  GenNotices& notices;

  // A position outside the buffer reads as ignore, which is neither air nor ground, so callers can
  // probe past the edge without a bounds check.
  content_t at(const Pos& p) const { return vm.area.contains(p) ? vm.content[vm.area.index(p)] : CONTENT_IGNORE; }

  // A negative num_spawn_by switches the condition off. Otherwise that many of the 16 cells must
  // match, so a number above 16 can never be met.
  bool neighbours_ok(const ResolvedDecoration& d, const Pos& ground) const {
    if (d.def->num_spawn_by < 0) return true;
    int found = 0;
    for (int dy = 0; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dz == 0) continue;
          if (contains(d.spawn_by, at(ground + Pos{dx, dy, dz}))) ++found;
        }
    return found >= d.def->num_spawn_by;
  }

  // The checks come before the first random draw, so a refused spot leaves rng untouched. A
  // schematic counts as placed once the checks pass; a simple decoration only if at least one node
  // was written.
  bool try_place(const ResolvedDecoration& d, const Pos& ground, PcgRandom& rng) {
    const DecorationDef& def = *d.def;
    if (ground.y < def.y_min || ground.y > def.y_max) return false;
    if (!contains(d.place_on, at(ground))) return false;
    if (!d.biomes.empty() && !std::count(d.biomes.begin(), d.biomes.end(), biome_at(ground))) return false;
    if (!neighbours_ok(d, ground)) return false;
    Pos p = ground + Pos{0, 1 + def.place_offset_y, 0};
    bool force = def.flags & deco_flags::force_placement;
    if (def.kind == DecorationKind::simple) {
      // A single choice uses up no random number. The node list must not be empty, or the range
      // would run from 0 to -1.
      content_t node = d.nodes[d.nodes.size() == 1 ? 0 : size_t(rng.range(0, int32_t(d.nodes.size()) - 1))];
      int h = def.height_max > def.height ? rng.range(def.height, def.height_max) : def.height;
      uint8_t p2 = def.param2_max > def.param2 ? uint8_t(rng.range(def.param2, def.param2_max)) : def.param2;
      int placed = 0;
      for (int i = 0; i < h; ++i) {
        Pos q = p + Pos{0, i, 0};
        if (!vm.area.contains(q)) break;
        size_t idx = vm.area.index(q);
        content_t there = vm.content[idx];
        // The column stops at the first blocked cell, so a height of 4 under a ceiling with 2 free
        // cells gives 2 nodes. Forced placement overwrites anything except ignore.
        if (there == CONTENT_IGNORE || (!force && there != CONTENT_AIR)) break;
        vm.content[idx] = node;
        vm.param2[idx] = p2;
        ++placed;
      }
      return placed > 0;
    }
    int turns = def.random_rotation ? rng.range(0, 3) : (def.rotation & 3);
    Pos size = rotated_size(*d.schematic, turns);
    Pos corner = p;
    // The size is the one after rotation, so a turned footprint is centred too. A width of 5 moves
    // the corner by 2 and puts the middle on the column; a width of 4 also moves it by 2, leaving
    // two columns below and one above.
    if (def.flags & deco_flags::place_center_x) corner.x -= size.x / 2;
    if (def.flags & deco_flags::place_center_y) corner.y -= size.y / 2;
    if (def.flags & deco_flags::place_center_z) corner.z -= size.z / 2;
    place_schematic(vm, *d.schematic, corner, turns, force, items, rng);
    return true;
  }

  void run(const ResolvedDecoration& d, const std::vector<int32_t>& ground) {
    const DecorationDef& def = *d.def;
    Pos e = area.node_max - area.node_min + Pos{1, 1, 1};
    int side = def.sidelen;
    // Squares must tile the chunk exactly: in a chunk 80 wide, a side of 16 gives 25 squares,
    // while 30 falls back to one square of 80. sidelen must not be zero, as it is a divisor here.
    if (side > e.x || side > e.z || e.x % side || e.z % side) side = std::min(e.x, e.z);
    PcgRandom rng(area.blockseed + 0x51ed27ULL * (d.id + 1));
    for (int32_t sz = 0; sz + side <= e.z; sz += side)
      for (int32_t sx = 0; sx + side <= e.x; sx += side) {
        double density = def.fill_ratio;
        if (def.noise_params)
          density = perlin_2d(*def.noise_params, area.node_min.x + sx + side / 2.0, area.node_min.z + sz + side / 2.0,
                              area.world_seed);
        double n = density * side * side;
        if (n <= 0) continue;
        // The fraction becomes a chance: density 0.01 on a side of 16 gives n = 2.56, so 2
        // placements and a third 56% of the time. Columns are drawn independently and may repeat.
        int count = int(n) + (rng.uniform() < n - int(n) ? 1 : 0);
        count = std::min(count, side * side);
        for (int k = 0; k < count; ++k) {
          int32_t x = sx + rng.range(0, side - 1), z = sz + rng.range(0, side - 1);
          Pos col{area.node_min.x + x, 0, area.node_min.z + z};
          if (def.flags & deco_flags::all_floors) {
            // Floors are looked up in the buffer as it stands now, not in `ground`, so floors
            // below the topmost one count as well.
            for (int32_t y = area.node_max.y; y >= area.node_min.y; --y) {
              Pos g{col.x, y, col.z};
              content_t above = at(g + Pos{0, 1, 0});
              if ((above == CONTENT_AIR) && is_ground(items, at(g)) && try_place(d, g, rng))
                notices.decoration[d.id].push_back(g);
            }
            continue;
          }
          int32_t gy = ground[size_t(z) * size_t(e.x) + size_t(x)];
          if (gy == INT32_MIN) continue;
          Pos g{col.x, gy, col.z};
          // Climbs to the topmost liquid node, so place_on and the height range are tested against
          // the liquid's surface. A dry column keeps its ground node.
          if (def.flags & deco_flags::liquid_surface) {
            while (is_liquid(items, at(g + Pos{0, 1, 0}))) ++g.y;
          }
          if (try_place(d, g, rng)) notices.decoration[d.id].push_back(g);
        }
      }
  }
};

} // namespace

// The scan of a column ends at the first ground node from the top. If that ground goes on above
// nmax.y, the column keeps INT32_MIN even when it has floors further down, and run skips it. The
// buffer must hold the whole chunk, as the nodes are read unchecked.
std::vector<int32_t> ground_heights(const VoxelBuffer& vm, const Pos& nmin, const Pos& nmax,
                                    const ItemRegistry& items) {
  Pos e = nmax - nmin + Pos{1, 1, 1};
  std::vector<int32_t> out(size_t(e.x) * size_t(e.z), INT32_MIN);
  for (int32_t z = 0; z < e.z; ++z)
    for (int32_t x = 0; x < e.x; ++x) {
      // Ground reaching above the chunk belongs to the chunk above.
      for (int32_t y = nmax.y; y >= nmin.y; --y) {
        if (!is_ground(items, vm.content[vm.area.index(nmin.x + x, y, nmin.z + z)])) continue;
        Pos above{nmin.x + x, y + 1, nmin.z + z};
        if (y < nmax.y || !vm.area.contains(above) || !is_ground(items, vm.content[vm.area.index(above)]))
          out[size_t(z) * size_t(e.x) + size_t(x)] = y;
        break;
      }
    }
  return out;
}

void place_decorations(VoxelBuffer& vm, const std::vector<ResolvedDecoration>& decorations,
                       const DecorationArea& area, const std::vector<int32_t>& ground, const BiomeLookup& biome_at,
                       const ItemRegistry& items, GenNotices& notices) {
  Decorator deco{vm, area, items, biome_at, notices};
  for (const auto& d : decorations) deco.run(d, ground);
}

} // namespace vk
