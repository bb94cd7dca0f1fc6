#include "engine/mapgen/dungeons.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/mapgen/noise.h"

namespace vk {

namespace {

struct Style {
  content_t wall, alt_wall, stair;
  bool temple;
};

// Dungeons per chunk follow a broad noise so that some regions hold more.
NoiseParams dungeon_count_noise() {
  NoiseParams n;
  n.offset = 0.9, n.scale = 0.5, n.spread = {500, 500, 500}, n.seed = 0, n.octaves = 2, n.persistence = 0.8;
  return n;
}

struct Builder {
  VoxelBuffer& vm;
  const DungeonArea& area;
  const ItemRegistry& items;
  PcgRandom& rng;

  bool inside(const Pos& p) const {
    return p.x >= area.node_min.x && p.x <= area.node_max.x && p.y >= area.node_min.y && p.y <= area.node_max.y &&
           p.z >= area.node_min.z && p.z <= area.node_max.z;
  }
  bool solid(const Pos& p) const {
    if (!vm.area.contains(p)) return false;
    content_t c = vm.content[vm.area.index(p)];
    if (c == CONTENT_AIR || c == CONTENT_IGNORE) return false;
    const ItemDef& d = items.node_def(c);
    return d.walkable && d.is_ground_content && d.liquidtype == LiquidType::none;
  }
  bool liquid(const Pos& p) const {
    return vm.area.contains(p) && items.node_def(vm.content[vm.area.index(p)]).liquidtype != LiquidType::none;
  }
  void set(const Pos& p, content_t c, uint8_t p2 = 0) {
    if (!inside(p)) return;
    size_t i = vm.area.index(p);
    vm.content[i] = c;
    vm.param2[i] = p2;
  }

  // A box (walls included) that lies in the chunk under a solid roof, all in
  // solid ground except for a little cave, and touches no liquid.
  bool fits(const Pos& lo, const Pos& hi) const {
    if (!inside(lo) || !inside(hi)) return false;
    for (int32_t z = lo.z; z <= hi.z; ++z)
      for (int32_t x = lo.x; x <= hi.x; ++x)
        if (!solid({x, hi.y + 1, z})) return false;
    int total = 0, open = 0;
    for (int32_t z = lo.z; z <= hi.z; ++z)
      for (int32_t y = lo.y; y <= hi.y; ++y)
        for (int32_t x = lo.x; x <= hi.x; ++x) {
          Pos p{x, y, z};
          if (liquid(p)) return false;
          ++total;
          if (!solid(p)) ++open;
        }
    return open * 10 <= total;
  }

  // Walls, floor and ceiling of the style; the inside air.
  void room(const Pos& lo, const Pos& hi, const Style& s) {
    for (int32_t z = lo.z; z <= hi.z; ++z)
      for (int32_t y = lo.y; y <= hi.y; ++y)
        for (int32_t x = lo.x; x <= hi.x; ++x) {
          bool shell = x == lo.x || x == hi.x || y == lo.y || y == hi.y || z == lo.z || z == hi.z;
          if (!shell) set({x, y, z}, CONTENT_AIR);
          else set({x, y, z}, rng.range(0, 3) == 0 ? s.alt_wall : s.wall);
        }
  }

  // A corridor from a room's wall outwards, two high, walled where it runs
  // through a cave; a step down or up gets a stair.
  void corridor(Pos p, const Pos& dir, int length, const Style& s) {
    int facing = dir.x > 0 ? 1 : dir.x < 0 ? 3 : dir.z > 0 ? 0 : 2;
    for (int i = 0; i < length; ++i) {
      int step = i > 0 && i % 4 == 0 ? rng.range(-1, 1) : 0;
      Pos next = p + dir;
      next.y += step;
      // Corridors end where they would break into open space or a liquid.
      if (!inside(next + Pos{0, 2, 0}) || !inside(next + Pos{0, -1, 0}) || liquid(next)) return;
      if (!solid(next + Pos{0, 2, 0}) || !solid(next + Pos{0, 3, 0})) return;
      for (int dy = -1; dy <= 2; ++dy)
        for (int side = -1; side <= 1; ++side) {
          Pos q = next + Pos{dir.z * side, dy, dir.x * side};
          bool shell = dy == -1 || dy == 2 || side != 0;
          if (shell) {
            if (!solid(q)) set(q, s.wall);
          } else {
            set(q, CONTENT_AIR);
          }
        }
      if (step != 0 && s.stair != CONTENT_AIR)
        set(step > 0 ? next + Pos{0, -1, 0} : p + Pos{0, -1, 0} + dir, s.stair, uint8_t(step > 0 ? facing : (facing + 2) & 3));
      p = next;
    }
  }
};

} // namespace

void place_dungeons(VoxelBuffer& vm, const DungeonArea& area, const MapgenNodes& nodes,
                    const std::function<content_t(const Pos&)>& stone_at, const ItemRegistry& items,
                    GenNotices& notices) {
  if (nodes.cobble == CONTENT_AIR) return;
  PcgRandom rng(area.blockseed ^ 0xd1b54a32d192ed03ULL);
  Pos centre = (area.node_min + area.node_max) / 2;
  double density = perlin_2d(dungeon_count_noise(), centre.x, centre.z, area.world_seed);
  int rooms = std::clamp(int(std::floor(density * 4 + rng.uniform())), 0, 8);
  Builder b{vm, area, items, rng};
  for (int r = 0; r < rooms; ++r) {
    // Inner room: odd sides 5..11 so the notice sits on the middle cell.
    int hx = rng.range(2, 5), hz = rng.range(2, 5), height = rng.range(3, 5);
    Pos c{rng.range(area.node_min.x + hx + 1, area.node_max.x - hx - 1),
          rng.range(area.node_min.y + 2, area.node_max.y - height - 1),
          rng.range(area.node_min.z + hz + 1, area.node_max.z - hz - 1)};
    Pos lo{c.x - hx - 1, c.y - 1, c.z - hz - 1}, hi{c.x + hx + 1, c.y + height, c.z + hz + 1};
    if (!b.fits(lo, hi)) continue;
    content_t stone = stone_at(c);
    Style s{nodes.cobble, nodes.mossycobble, nodes.stair_cobble, false};
    if (stone == nodes.desert_stone && nodes.desert_stone != nodes.stone) {
      s = {nodes.desert_stone, nodes.desert_stone, nodes.stair_desert_stone, true};
    } else if (stone == nodes.sandstone && nodes.sandstone != nodes.stone && nodes.sandstonebrick != CONTENT_AIR) {
      s = {nodes.sandstonebrick, nodes.sandstonebrick, nodes.stair_sandstone_block, false};
    }
    // Mossy walls only where the dungeon lies deep and damp.
    if (!s.temple && c.y > area.water_level - 16) s.alt_wall = s.wall;
    if (s.stair == CONTENT_AIR) s.stair = s.wall;
    b.room(lo, hi, s);
    static const Pos dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    int corridors = rng.range(1, 2);
    for (int k = 0; k < corridors; ++k) {
      const Pos& d = dirs[rng.range(0, 3)];
      // Off the room's middle line, so that the walls seen from the middle stay whole.
      int across = d.x != 0 ? hz : hx;
      int shift = rng.range(1, across - 1) * (rng.range(0, 1) ? 1 : -1);
      Pos start{c.x + d.x * hx + (d.x != 0 ? 0 : shift), c.y, c.z + d.z * hz + (d.x != 0 ? shift : 0)};
      b.corridor(start, d, rng.range(4, 14), s);
    }
    (s.temple ? notices.temple : notices.dungeon).push_back(c);
  }
}

} // namespace vk
