#include "mods/default/liquid_plants.h"

#include <string>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

// The snappy dig sounds the rooted plants add to their cube's preset.
NodeSounds with_plant_sounds(SoundPreset preset) {
  NodeSounds s;
  s.dig = {"default_dig_snappy", 0.2};
  s.dug = {"default_grass_footstep", 0.25};
  return preset(s);
}

// A cube with a plant rising out of its top; the selection covers the cube
// and a column of `half` to each side reaching `height` nodes above it.
ItemDef rooted_plant(const std::string& name, const std::string& description, const std::string& cube,
                     const std::string& plant, double half, double height) {
  ItemDef d;
  d.name = name;
  d.description = description;
  d.drawtype = DrawType::plantlike_rooted;
  d.waving = 1;
  light_passing(d);
  d.tiles = {cube};
  d.special_tiles = {plant};
  d.inventory_image = plant;
  d.wield_image = plant;
  d.selection_box = fixed_boxes({{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}, {-half, 0.5, -half, half, 0.5 + height, half}});
  d.node_placement_prediction = "";
  return d;
}

void register_kelp(ItemRegistry& items) {
  ItemDef kelp = rooted_plant("default:sand_with_kelp", "Kelp", texture("sand"), texture("kelp"), 2.0 / 16, 3.0);
  kelp.paramtype2 = ParamType2::leveled;
  kelp.groups = {{"snappy", 3}};
  kelp.sound = with_plant_sounds(node_sound_sand_defaults);
  items.register_node(std::move(kelp));
}

void register_corals(ItemRegistry& items) {
  for (const char* colour : {"green", "pink", "cyan"}) {
    const std::string local = std::string("coral_") + colour;
    std::string description = colour;
    description[0] = char(description[0] - 'a' + 'A');
    ItemDef d = rooted_plant("default:" + local, description + " Coral", texture("coral_skeleton"), texture(local),
                             4.0 / 16, 1.0);
    d.groups = {{"snappy", 3}};
    d.sound = with_plant_sounds(node_sound_stone_defaults);
    items.register_node(std::move(d));
  }
  struct Cube {
    const char* local;
    const char* description;
    DropSpec drop;
  };
  const Cube cubes[] = {
      {"coral_brown", "Brown Coral", DropSpec::of("default:coral_skeleton")},
      {"coral_orange", "Orange Coral", DropSpec::of("default:coral_skeleton")},
      {"coral_skeleton", "Coral Skeleton", {}},
  };
  for (const auto& c : cubes) {
    ItemDef d;
    d.name = std::string("default:") + c.local;
    d.description = c.description;
    d.tiles = {texture(c.local)};
    d.groups = {{"cracky", 3}};
    d.drop = c.drop;
    d.sound = node_sound_stone_defaults();
    items.register_node(std::move(d));
  }
}

} // namespace

void register_kelp_and_corals(Api& api) {
  register_kelp(api.items());
  register_corals(api.items());
}

} // namespace vk::base_catalogue
