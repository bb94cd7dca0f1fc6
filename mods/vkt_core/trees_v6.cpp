// The procedural oak, spruce and jungle trees that saplings grow alone in
// worlds made by the "v6" map generator.
#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/trees.h"

namespace vk {

namespace {

// A box read from the map, changed in place and written back once.
struct TreeBox {
  // Holds the node contents of the box. Changes stay in this buffer until the builder calls
  // write_area.
  VoxelBuffer buf;
  const ItemRegistry& items;

  // `at` and `put` index the buffer without a bounds check, so a position has to pass this test
  // first or be known to lie in the box.
  bool inside(const Pos& p) const { return buf.area.contains(p); }
  content_t at(const Pos& p) const { return buf.content[buf.area.index(p)]; }
  void put(const Pos& p, content_t c) { buf.content[buf.area.index(p)] = c; }
  // Air, or a cell the map does not hold (only outside the world's limits,
  // where the write-back skips it).
  bool free(const Pos& p) const { return inside(p) && (at(p) == CONTENT_AIR || at(p) == CONTENT_IGNORE); }
  bool holds(const Pos& p, content_t c) const { return inside(p) && at(p) == c; }
};

} // namespace

// Grows the oak directly in the map. The base cell becomes trunk only if it is already air, so the
// sapling has to be removed beforehand.
void build_v6_oak_tree(Api& api, const Pos& pos) {
  World& world = api.world();
  SharedRandom& rng = api.random();
  // All four cells above the base are checked before anything is set, so a blocked tree leaves the
  // map unchanged.
  for (int dy = 1; dy <= 4; ++dy)
    if (world.get_node(pos + Pos{0, dy, 0}).name != "air") return;
  for (int dy = 0; dy <= 4; ++dy) {
    const Pos p = pos + Pos{0, dy, 0};
    if (world.get_node(p).name == "air") world.set_node(p, Node{"vkt_core:tree"});
  }
  for (int dy = 3; dy <= 6; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      for (int dz = -2; dz <= 2; ++dz) {
        const bool rim_x = dx == -2 || dx == 2, rim_z = dz == -2 || dz == 2;
        if (rim_x && rim_z) continue; // the corner columns stay bare
        const Pos p = pos + Pos{dx, dy, dz};
        if (world.get_node(p).name != "air") continue;
        // The rim and the tip lose one leaf in five on top of the general gaps, so a cell there is
        // filled with chance 4/5 * 50/51, about 78%.
        const bool thin = rim_x || rim_z || (dx == 0 && dz == 0 && dy == 6);
        if (thin && rng.range(1, 5) == 5) continue;
        if (rng.range(1, 51) == 1) continue; // a gap in the crown
        world.set_node(p, Node{"vkt_core:leaves"});
      }
}

void build_v6_spruce_tree(Api& api, const Pos& pos) {
  SharedRandom& rng = api.random();
  // `top` is an absolute height, 9 to 13 nodes above the base.
  const int top = pos.y + rng.range(9, 13);
  TreeBox b{api.world().read_area(pos + Pos{-3, 0, -3}, Pos{pos.x + 3, top + 3, pos.z + 3}), api.items()};
  const content_t trunk = b.items.content_id("vkt_core:sprucetree");
  const content_t leaves = b.items.content_id("vkt_core:spruceleaves");
  const content_t snow = b.items.content_id("vkt_core:snow");
  auto leaf = [&](const Pos& p) {
    if (b.free(p) || b.holds(p, snow)) b.put(p, leaves);
  };
  auto layer = [&](int y, int radius) {
    // Wider layers are sparser: radius 1 keeps 90% of its cells, radius 2 keeps 85% and radius 3
    // keeps 80%.
    const double keep = 0.95 - 0.05 * radius;
    for (int x = pos.x - radius; x <= pos.x + radius; ++x)
      for (int z = pos.z - radius; z <= pos.z + radius; ++z)
        if (rng.uniform() < keep) leaf({x, y, z});
  };
  layer(top - 1, 3);
  layer(top, 2);
  layer(top + 1, 1);
  // The tip does not depend on chance, unlike the layers: these two leaves are set wherever the
  // cell allows it.
  leaf({pos.x, top + 1, pos.z});
  leaf({pos.x, top + 2, pos.z});
  // Starts at the lowest height a cluster can have; the two layers after the loop sit just above
  // the highest cluster.
  int highest = top - 6;
  for (int i = 0; i < 20; ++i) {
    // Each cluster also covers the next cell on x and z, so offsets of -3 to 2 reach exactly from
    // -3 to 3, the width of the box.
    const int x = pos.x + rng.range(-3, 2);
    const int y = top + rng.range(-6, -5);
    const int z = pos.z + rng.range(-3, 2);
    highest = std::max(highest, y);
    for (int dx = 0; dx <= 1; ++dx)
      for (int dz = 0; dz <= 1; ++dz) leaf({x + dx, y, z + dz});
  }
  layer(highest + 1, 2);
  layer(highest + 2, 1);
  // Replaces whatever stands at the base, the sapling included.
  b.put(pos, trunk);
  for (int y = pos.y + 1; y <= top; ++y) {
    const Pos p{pos.x, y, pos.z};
    // The trunk comes after the leaves here, so it has to be allowed to replace them.
    if (b.free(p) || b.holds(p, leaves) || b.holds(p, snow)) b.put(p, trunk);
  }
  api.world().write_area(b.buf);
}

void build_v6_jungle_tree(Api& api, const Pos& pos) {
  SharedRandom& rng = api.random();
  // The trunk has `h` nodes counting the base, so it ends at h - 1 and the crown closes over it.
  const int h = rng.range(8, 12);
  constexpr int kCrown = 3, kClusters = 30;
  TreeBox b{api.world().read_area(pos + Pos{-3, -1, -3}, pos + Pos{3, h + 1, 3}), api.items()};
  const content_t trunk = b.items.content_id("vkt_core:jungletree");
  const content_t leaves = b.items.content_id("vkt_core:jungleleaves");
  auto leaf = [&](const Pos& p) {
    if (b.free(p)) b.put(p, leaves);
  };
  b.put(pos, trunk);
  for (int dy = 1; dy < h; ++dy) {
    const Pos p = pos + Pos{0, dy, 0};
    // Leaves already in the map give way to the trunk. This tree's own leaves come later and fill
    // only free cells, so they cannot cut into it.
    if (b.free(p) || b.holds(p, leaves)) b.put(p, trunk);
  }
  for (int y = pos.y + h - kCrown; y <= pos.y + h + 1; ++y)
    for (int x = pos.x - 1; x <= pos.x + 1; ++x)
      for (int z = pos.z - 1; z <= pos.z + 1; ++z) leaf({x, y, z});
  for (int i = 0; i < kClusters; ++i) {
    const int x = pos.x + rng.range(-kCrown, kCrown - 1);
    // With the extra node of each 2x2x2 cluster the highest leaf is at h + 1, the top of the box.
    const int y = pos.y + h + rng.range(-kCrown, 0);
    const int z = pos.z + rng.range(-kCrown, kCrown - 1);
    for (int dx = 0; dx <= 1; ++dx)
      for (int dy = 0; dy <= 1; ++dy)
        for (int dz = 0; dz <= 1; ++dz) leaf({x + dx, y + dy, z + dz});
  }
  for (int z = pos.z - 1; z <= pos.z + 1; ++z)
    for (int x = pos.x - 1; x <= pos.x + 1; ++x) {
      if (rng.range(1, 3) == 1) continue; // roots in two columns of three
      const Pos below{x, pos.y - 1, z}, level{x, pos.y, z};
      // A root goes into the ground layer where that cell is free, otherwise beside the trunk at
      // base level; if both are taken, the column gets none.
      if (b.free(below)) b.put(below, trunk);
      else if (b.free(level)) b.put(level, trunk);
    }
  api.world().write_area(b.buf);
}

} // namespace vk
