// Leaves far from any trunk decay. Each search is remembered per leaf so that
// a forest costs one search per leaf until its trunk goes, and searches are
// limited per second by an allowance the step callback refreshes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

constexpr double kSearchesPerSecond = 5000;

int chebyshev(const Pos& a, const Pos& b) {
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

} // namespace

VktCore::VktCore(Api& api) : leafdecay_keepers(api.items(), {"ignore", "group:tree"}), api_(api) {}

void VktCore::leafdecay_step(double dtime) {
  // Set, not added: an allowance left over from the last step is dropped.
  leafdecay_trunk_find_allow_accumulator = static_cast<int64_t>(std::floor(dtime * kSearchesPerSecond));
}

void VktCore::leafdecay(const Pos& pos, const Node& leaf) {
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  // The leaf's definition by the content number of its cell where the cell
  // holds it (as when the rule acts), by its name otherwise.
  const ItemDef& held = items.node_def(world.get_content(pos));
  const ItemDef* def = !held.placeholder && held.name == leaf.name ? &held : items.find(leaf.name);
  int distance = def ? def->group("leafdecay") : 0;
  if (distance == 0) return;
  if (leaf.param2 != 0) return; // placed by a player
  const int64_t key = hash_pos(pos);
  if (leafdecay_enable_cache) {
    auto it = leafdecay_trunk_cache.find(key);
    if (it != leafdecay_trunk_cache.end()) {
      // The cached trunk counts only while it is still in this leaf's reach:
      // another leaf with a shorter distance may stand here now.
      if (chebyshev(it->second, pos) <= distance) {
        if (leafdecay_keepers.matches(world.get_content(it->second))) return;
      }
      leafdecay_trunk_cache.erase(it);
    }
  }
  if (leafdecay_trunk_find_allow_accumulator <= 0) return;
  --leafdecay_trunk_find_allow_accumulator;

  if (auto trunk = world.find_node_near(pos, distance, leafdecay_keepers.matcher())) {
    if (leafdecay_enable_cache) {
      if (leafdecay_trunk_cache.size() >= kTrunkCacheLimit) leafdecay_trunk_cache.clear();
      leafdecay_trunk_cache[key] = *trunk;
    }
    return;
  }

  SharedRandom& random = world.random();
  for (const ItemStack& drop : world.node_drops(leaf)) {
    Vec3d at = to_real(pos) + Vec3d{random.uniform() - 0.5, random.uniform() - 0.5, random.uniform() - 0.5};
    world.drop_item(at, drop);
  }
  world.remove_node(pos);
  world.check_for_falling(pos);
  // Vines hanging on this leaf go at once rather than at a later decay firing.
  static const Pos neighbours[5] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, -1}};
  for (const Pos& d : neighbours) {
    Pos p = pos + d;
    Node n = world.get_node(p);
    if (n.name == "vkt_core:vine" && !check_vines_supported(p, n)) {
      world.remove_node(p);
      world.check_for_falling(p);
    }
  }
}

void VktCore::melt(const Pos& pos, const Node& node) {
  // Only one layer of top snow and plain ice melt; thicker snow, snow blocks
  // and frosted ice do not.
  if (node.name != "vkt_core:snow" && node.name != "vkt_core:ice") return;
  World& world = api_.world();
  // Light at midnight is what the light sources alone give.
  std::optional<int> light = world.get_light(pos, 0.0);
  if (light && *light >= 12) world.remove_node(pos);
}

} // namespace vk
