// Water, river water and lava, each a source and a flowing form; kelp on
// sea-floor sand and the corals.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/server/api.h"
#include "mods/default/catalogue.h"
#include "mods/default/liquid_plants.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

// Lava is set one step below this, 14 - 1 = 13, in both its source and its flowing form.
constexpr int kLightMax = 14;

struct Liquid {
  const char* local; // "<local>_source" and "<local>_flowing"
  const char* source_description;
  const char* flowing_description;
  int viscosity;
  // How far the flowing form spreads from its source: river water stays within 2 nodes, while
  // water and lava reach 8.
  int range;
  // Lets flowing liquid between sources turn into a new source. Water alone has it, so a river or
  // lava source that is taken away is not refilled by its neighbours.
  bool renewable;
  Groups groups;
  std::string post_effect_color; // seen from inside, "#AARRGGBB"
  bool lava;
  double source_cycle, flowing_cycle; // animation lengths in seconds
};

const Liquid kLiquids[] = {
    {"water", "Water Source", "Flowing Water", 1, 8, true, {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}},
     "#671e3c5a", false, 2.0, 0.8},
    {"river_water", "River Water Source", "Flowing River Water", 1, 2, false,
     {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}}, "#671e4c5a", false, 2.0, 0.8},
    {"lava", "Lava Source", "Flowing Lava", 7, 8, false, {{"lava", 3}, {"liquid", 2}, {"igniter", 1}}, "#bfff4000",
     true, 3.0, 3.3},
};

// An animated texture of 16 x 16 frames stacked vertically, drawn twice:
// without and with back-face culling.
std::vector<std::string> animated(const std::string& tex, double seconds) {
  const std::string a = tex + "^[vertical_frames:16x16:" + format_real(seconds);
  return {a, a};
}

void register_liquid(ItemRegistry& items, const Liquid& l) {
  const std::string source = std::string("default:") + l.local + "_source";
  const std::string flowing = std::string("default:") + l.local + "_flowing";
  // Both passes give the same pair of alternative names, so the engine can get from either form to
  // the other. The source's definition therefore names the flowing node one pass before that node
  // is registered.
  for (bool is_source : {true, false}) {
    ItemDef d;
    d.name = is_source ? source : flowing;
    d.description = is_source ? l.source_description : l.flowing_description;
    if (is_source) {
      d.drawtype = DrawType::liquid;
      d.tiles = animated(texture(std::string(l.local) + "_source_animated"), l.source_cycle);
      d.liquidtype = LiquidType::source;
    } else {
      d.drawtype = DrawType::flowingliquid;
      // The flowing form keeps a still texture here and puts the animated pair in special_tiles,
      // which the flowingliquid drawtype uses for the moving surface.
      d.tiles = {texture(l.local)};
      d.special_tiles = animated(texture(std::string(l.local) + "_flowing_animated"), l.flowing_cycle);
      d.liquidtype = LiquidType::flowing;
      d.paramtype2 = ParamType2::flowingliquid;
    }
    light_passing(d);
    d.walkable = false;
    d.pointable = false;
    d.diggable = false;
    // Lets a node be built into the liquid's place. The liquid cannot be pointed at or dug, so
    // building over it is how a player displaces it.
    d.buildable_to = true;
    d.is_ground_content = false;
    d.drop = DropSpec::nothing();
    d.drowning = 1;
    d.liquid_alternative_source = source;
    d.liquid_alternative_flowing = flowing;
    d.liquid_viscosity = l.viscosity;
    d.liquid_range = l.range;
    d.liquid_renewable = l.renewable;
    d.post_effect_color = l.post_effect_color;
    d.groups = l.groups;
    // d.groups is already a copy of the row's groups, so this entry hides the flowing form without
    // touching the shared table or the source.
    if (!is_source) d.groups["not_in_creative_inventory"] = 1;
    if (l.lava) {
      d.light_source = kLightMax - 1;
      d.damage_per_second = 8;
      d.use_texture_alpha = "opaque";
    } else {
      d.use_texture_alpha = "blend";
      // The opacity older callers read as the water's alpha.
      d.custom["alpha"] = 160;
      d.sound = node_sound_water_defaults();
    }
    // The definition is built anew in each pass, so it can be moved away here.
    items.register_node(std::move(d));
  }
}

} // namespace

void register_liquid_nodes(Api& api, const CatalogueHooks& hooks) {
  for (const auto& l : kLiquids) register_liquid(api.items(), l);
  register_kelp_and_corals(api, hooks.is_creative);
}

} // namespace vk::base_catalogue
