// The two farmland nodes, their "wet" count and the rule "Farmland hydration".
#include <algorithm>
#include <charconv>

#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"

namespace vk {

namespace {

constexpr Pos kUp{0, 1, 0};
// Top of the "wet" count: new hydrated farmland starts here, wetness() clamps to it, and drying
// from exactly this value swaps the node to the dry one.
constexpr int kHydrated = 7;
// Water this far on the farmland's level or the one above hydrates it.
constexpr int kWaterReach = 4;
const char* const kDry = "vkt_farming:soil";
const char* const kWet = "vkt_farming:soil_wet";
const char* const kDirt = "vkt_core:dirt";

const char* const kLongdesc =
    "Farmland is used for farming, a necessary surface to plant crops. It is created when a hoe is used on dirt or "
    "a similar block. Plants are able to grow on farmland, but slowly. Farmland will become hydrated farmland (on "
    "which plants grow faster) when it rains or a water source is nearby. This block will turn back to dirt when a "
    "solid block appears above it or a piston arm extends above it.";

// What differs between the two farmland nodes. `wet` is the count written whenever that node is
// constructed.
struct FarmlandRow {
  const char* name;
  const char* description;
  const char* top;
  int wet;
  Groups groups;
};

const FarmlandRow kFarmland[] = {
    {kDry, "Farmland", "vkt_farming_farmland_dry.png", 0,
     {{"handy", 1}, {"shovely", 1}, {"dirtifies_below_solid", 1}, {"dirtifier", 1}, {"soil", 2},
      {"soil_sapling", 1}, {"deco_block", 1}}},
    {kWet, "Hydrated Farmland", "vkt_farming_farmland_wet.png", kHydrated,
     {{"handy", 1}, {"shovely", 1}, {"not_in_creative_inventory", 1}, {"dirtifies_below_solid", 1},
      {"dirtifier", 1}, {"soil", 3}, {"soil_sapling", 1}}},
};

// Does nothing when the world yields no metadata for the cell.
void write_wet(World& world, const Pos& pos, int wet) {
  if (NodeMeta* meta = world.meta_for_write(pos)) meta->set_int("wet", wet);
}

} // namespace

int VktFarming::wetness(const Pos& pos) const {
  const NodeMeta* meta = api_.world().find_meta(pos);
  if (!meta) return 0;
  const std::string text = meta->get_string("wet");
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "7a" stops before the end and reads as 0, not 7. A number
  // out of range is clamped below, so "12" reads as 7.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return std::clamp(value, 0, kHydrated);
}

bool VktFarming::water_near(const Pos& pos) {
  World& world = api_.world();
  // Built on first use and then kept, because the group has its full membership only after all
  // modules have registered their nodes.
  if (!water_) water_ = world.matcher({"group:water"});
  // Searches 9 by 9 cells on two levels, at most 162, and stops at the first water found.
  for (int z = pos.z - kWaterReach; z <= pos.z + kWaterReach; ++z)
    for (int y = pos.y; y <= pos.y + 1; ++y)
      for (int x = pos.x - kWaterReach; x <= pos.x + kWaterReach; ++x)
        if (water_->matches(world.get_content({x, y, z}))) return true;
  return false;
}

// The order of the checks decides the outcome: a solid cover makes dirt even beside water, water
// beats drying, and rain or unloaded surroundings only put drying off. An unloaded cell above
// counts as unknown, so it neither buries the farmland nor lets it decay.
void VktFarming::hydrate(const Pos& pos, const Node& node) {
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  const int wet = wetness(pos);
  const std::optional<Node> above = world.get_node_or_nothing(pos + kUp);
  if (above && items.group_rating(above->name, "solid") != 0) {
    world.set_node(pos, Node{kDirt, 0, node.param2});
    return;
  }
  if (water_near(pos)) {
    // Already wet farmland needs no change. Dry farmland becomes the wet node, whose construct
    // callback writes the full count of 7.
    if (node.name == kDry) world.set_node(pos, Node{kWet, 0, node.param2});
    return;
  }
  const VktWeather* weather = api_.modules().table<VktWeather>("vkt_weather");
  if (weather && weather->rain.raining && weather->is_outdoor(to_real(pos))) return;
  // The box is the same one water_near searches. Water could lie in a part that is not loaded, so
  // farmland does not dry until all of it is.
  if (world.box_has_unloaded(pos - Pos{kWaterReach, 0, kWaterReach}, pos + Pos{kWaterReach, 1, kWaterReach})) return;
  // Fully dried farmland turns to dirt unless a plant stands on it. A cover without a definition
  // leaves it as it is.
  if (wet <= 0) {
    if (!above) return;
    const ItemDef* cover = items.find(above->name);
    if (cover && cover->group("plant") == 0) world.set_node(pos, Node{kDirt, 0, node.param2});
    return;
  }
  // Drying from 7 swaps to the dry node and stores 6; further passes count down to 0, and the
  // eighth dry pass reaches the branch above. The count is written after the swap so that it lands
  // on the new node.
  if (wet == kHydrated) world.swap_node(pos, Node{kDry, 0, node.param2});
  write_wet(world, pos, wet - 1);
}

void load_vkt_farming_soil(VktFarming& farming) {
  Api& api = farming.api();
  for (const FarmlandRow& row : kFarmland) {
    ItemDef def;
    def.name = row.name;
    def.description = farming.S(row.description);
    def.custom["_doc_items_longdesc"] = farming.S(kLongdesc);
    def.tiles = {row.top, "default_dirt.png"};
    def.drawtype = DrawType::nodebox;
    def.paramtype = ParamType::light;
    def.node_box.type = "fixed";
    // The top is at 7/16 instead of 8/16, so farmland is one sixteenth lower than a full block.
    def.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.4375, 0.5}};
    def.drop = DropSpec::of(kDirt);
    def.groups = row.groups;
    def.sound = VktSounds::make(VktSounds::Preset::dirt);
    def.custom["_vkt_hardness"] = 0.6;
    def.custom["_vkt_blast_resistance"] = 3;
    // The count is copied into the callback, while `api` is held by reference and must outlive the
    // node.
    def.on_construct = [&api, wet = row.wet](Pos pos) { write_wet(api.world(), pos, wet); };
    api.items().register_node(std::move(def));
  }
  // Both nodes are listed: the wet one has to start drying, and the dry one has to count down or
  // become wet again.
  api.world().register_abm(PeriodicRule{
      .label = "Farmland hydration",
      .nodenames = {kDry, kWet},
      .interval = 15,
      .chance = 4,
      .action = [&farming](const Pos& pos, const Node& node) { farming.hydrate(pos, node); },
  });
}

} // namespace vk
