// "Flower spread": flora copies itself onto nearby soil of its own kind in
// bright light and dries into a dry shrub on sand. "Mushroom spread":
// mushrooms copy themselves onto dark soil or trunks and vanish in full light.
#include <algorithm>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/flowers/flowers_parts.h"
#include "mods/flowers/flowers_table.h"

namespace vk {

namespace {

constexpr int kSpreadLight = 13;
constexpr int kFloraReach = 4;   // the box reaches 4 nodes on each axis
constexpr size_t kMaxFlora = 3;  // more than this in the box: no spreading
constexpr int kMaxAttempts = 3;
constexpr int kMushroomDark = 3; // noon light at most this at both cells
constexpr double kNoon = 0.5;

const Pos kUp{0, 1, 0};

// Runs for one plant: it withers on sand, stops on poor ground, in dim light or in a crowd, and
// otherwise tries a few random spots nearby.
void flower_spread(Api& api, Pos pos, const Node& node) {
  World& world = api.world();
  const ItemRegistry& items = api.items();
  const Node below = world.get_node(pos - kUp);
  // Sand other than "default:sand" kills the plant whatever the light, so this comes before the
  // light test.
  if (items.group_rating(below.name, "sand") == 1 && below.name != "default:sand") {
    world.set_node(pos, Node{"default:dry_shrub", 0, 0});
    return;
  }
  if (items.group_rating(below.name, "soil") == 0) return;
  auto light = world.get_light(pos);
  if (!light || *light < kSpreadLight) return;
  const Pos reach{kFloraReach, kFloraReach, kFloraReach};
  // The box is 9 nodes wide on each axis and includes the plant itself. Three flora nodes still
  // allow spreading, a fourth stops it.
  if (world.find_nodes_in_area(pos - reach, pos + reach, {"group:flora"}).positions.size() > kMaxFlora) return;
  // Soil with air above it, so a new plant replaces nothing but air.
  const auto soils = world.find_nodes_in_area_under_air(pos - reach, pos + reach, {"group:soil"}).positions;
  if (soils.empty()) return;
  const int attempts = std::min<int>(kMaxAttempts, int(soils.size()));
  for (int i = 0; i < attempts; ++i) {
    // Draws with replacement, so one soil may come up twice and fewer than three plants may
    // appear.
    const Pos soil = soils[size_t(api.random().range(0, int(soils.size()) - 1))];
    const Pos target = soil + kUp;
    auto target_light = world.get_light(target);
    const std::string soil_name = world.get_node(soil).name;
    // The new spot needs the same light as the parent and the very same soil node, not just any
    // soil.
    if (target_light && *target_light >= kSpreadLight && soil_name == below.name && soil_name != "default:desert_sand")
      world.set_node(target, Node{node.name, 0, 0});
  }
}

void mushroom_spread(Api& api, Pos pos, const Node& node) {
  World& world = api.world();
  // Uses the light at this moment. An unknown light doesn't equal 15, so the mushroom stays.
  if (world.get_light(pos) == 15) {
    world.remove_node(pos);
    return;
  }
  // Searches 3 by 3 columns from two below to one above; the mushroom itself would stand one node
  // higher, from -1 to +2.
  const auto ground =
      world.find_nodes_in_area_under_air(pos + Pos{-1, -2, -1}, pos + Pos{1, 1, 1}, {"group:soil", "group:tree"})
          .positions;
  if (ground.empty()) return;
  const Pos target = ground[size_t(api.random().range(0, int(ground.size()) - 1))] + kUp;
  // Asks for the light at noon, since at night open ground would pass as dark. If either value is
  // unknown, nothing grows.
  auto here = world.get_light(pos, kNoon), there = world.get_light(target, kNoon);
  if (here && there && *here <= kMushroomDark && *there <= kMushroomDark) world.set_node(target, Node{node.name, 0, 0});
}

} // namespace

void install_spread_functions(Api& api, FlowersTable& flowers) {
  flowers.flower_spread = [&api](Pos pos, const Node& node) { flower_spread(api, pos, node); };
  flowers.mushroom_spread = [&api](Pos pos, const Node& node) { mushroom_spread(api, pos, node); };
}

// The rule refers to the table, which must outlive it. An empty function in the table turns the
// spreading off.
void register_flower_spread_rule(Api& api, FlowersTable& flowers) {
  PeriodicRule rule;
  rule.label = "Flower spread";
  rule.nodenames = {"group:flora"};
  rule.interval = 13;
  // With a pass every 13 seconds and a chance of 1 in 300, a plant gets its turn about every 3900
  // seconds, or 65 minutes.
  rule.chance = 300;
  rule.catch_up = false;
  rule.action = [&flowers](const Pos& pos, const Node& node) {
    if (flowers.flower_spread) flowers.flower_spread(pos, node);
  };
  api.world().register_abm(std::move(rule));
}

void register_mushroom_spread_rule(Api& api, FlowersTable& flowers) {
  PeriodicRule rule;
  rule.label = "Mushroom spread";
  rule.nodenames = {"flowers:mushroom_brown", "flowers:mushroom_red"};
  rule.interval = 11;
  // 11 seconds times 150 makes about 1650 seconds, or 27.5 minutes, between turns of one mushroom.
  rule.chance = 150;
  rule.catch_up = false;
  rule.action = [&flowers](const Pos& pos, const Node& node) {
    if (flowers.mushroom_spread) flowers.mushroom_spread(pos, node);
  };
  api.world().register_abm(std::move(rule));
}

} // namespace vk
