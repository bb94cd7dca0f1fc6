// Covered soils: grass blocks and mycelium spreading onto dirt and dying back
// under cover, and grass paths turning into dirt under solid nodes.
#include <string>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_core/world_rules.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
constexpr int kSpreadLightHere = 4;   // on the dirt that takes the cover
constexpr int kSpreadLightSource = 9; // on the covered node that gives it
const char* const kDirt = "vkt_core:dirt";

} // namespace

void spread_grass(VktCore& core, PseudoRandom& randomizer, const Pos& dirt) {
  Api& api = core.api();
  World& world = api.world();
  const ItemRegistry& items = api.items();
  const Pos above = dirt + kUp;
  const std::string cover = world.get_node(above).name;
  if (items.group_rating(cover, "liquid") != 0 || items.group_rating(cover, "opaque") == 1) return;
  const std::optional<int> light_here = world.get_light(above);
  if (!light_here) return;
  const FoundNodes sources =
      world.find_nodes_in_area(dirt - Pos{1, 1, 1}, dirt + Pos{1, 3, 1}, {"group:spreading_dirt_type"});
  if (sources.positions.empty()) return;
  const int pick = randomizer.next(1, int32_t(sources.positions.size()));
  const Pos source = sources.positions[size_t(pick - 1)];
  const std::optional<int> light_source = world.get_light(source + kUp);
  if (!light_source) return;
  if (*light_here < kSpreadLightHere || *light_source < kSpreadLightSource) return;
  const std::string name = world.get_node(source).name;
  world.set_node(dirt, Node{name});
  if (name != "vkt_core:mycelium") return;
  // Mycelium chokes the plants that cannot live on it: they are dug by nobody,
  // through their own dig operation when they have one, as a player's dig would.
  const Node plant = world.get_node(above);
  const ItemDef* plant_def = items.find(plant.name);
  if (!plant_def || plant_def->group("non_mycelium_plant") == 0) return;
  if (plant_def->on_dig)
    plant_def->on_dig(above, plant, nullptr);
  else
    api.actions().node_dig(above, plant, nullptr);
}

void grass_die_back(VktCore& core, const Pos& pos) {
  World& world = core.api().world();
  const ItemRegistry& items = core.api().items();
  const std::string cover = world.get_node(pos + kUp).name;
  if (cover == "ignore") return;
  if (items.group_rating(cover, "opaque") == 1 || items.group_rating(cover, "liquid") != 0)
    world.set_node(pos, Node{kDirt});
}

void grass_path_to_dirt(VktCore& core, const Pos& pos) {
  World& world = core.api().world();
  const ItemDef* cover = core.api().items().find(world.get_node(pos + kUp).name);
  if (cover && cover->name != "ignore" && cover->group("solid") != 0) world.set_node(pos, Node{kDirt});
}

void dirtify_below_placed(VktCore& core, const Pos& pos, const Node& placed) {
  const ItemRegistry& items = core.api().items();
  if (items.group_rating(placed.name, "solid") == 0 && items.group_rating(placed.name, "dirtifier") == 0) return;
  World& world = core.api().world();
  const Pos below = pos - kUp;
  if (items.group_rating(world.get_node(below).name, "dirtifies_below_solid") == 1)
    world.set_node(below, Node{kDirt});
}

} // namespace vk
