// The module `doors`: its table and the base family's doors, trapdoors and
// fence gates with their recipes and fuels.
#include "mods/doors/doors.h"

#include <memory>

#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"
#include "mods/doors/door_nodes.h"
#include "mods/doors/doors_table.h"

namespace vk {

namespace {

enum class Preset { wood, metal, glass };

// Wood leaves the switch to share the final return, so a value outside the three presets also gets
// the wood sounds and every path returns something.
NodeSounds preset_sounds(Preset p) {
  switch (p) {
  case Preset::metal: return base_sounds::node_sound_metal_defaults();
  case Preset::glass: return base_sounds::node_sound_glass_defaults();
  case Preset::wood: break;
  }
  return base_sounds::node_sound_wood_defaults();
}

// One row per door, turned into a DoorDef by register_content. `material` is a single item or
// group that fills the whole recipe, so a row carries no recipe of its own.
struct DoorRow {
  const char* name;
  const char* description;
  const char* image;
  const char* tile;
  std::optional<bool> culling; // unset: the door kind's own choice
  Groups groups;
  bool locked;
  Preset sounds;
  const char* sound_open;
  const char* sound_close;
  const char* material;
};

// The initializers must keep the field order of DoorRow, as C++ rejects them otherwise. The two
// glass rows leave `culling` out, which makes it an empty optional and not false.
const DoorRow kDoors[] = {
    {.name = "doors:door_wood", .description = "Wooden Door", .image = "doors_item_wood.png",
     .tile = "doors_door_wood.png", .culling = true,
     .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}, .locked = false,
     .sounds = Preset::wood, .sound_open = "doors_door_open", .sound_close = "doors_door_close",
     .material = "group:wood"},
    {.name = "doors:door_steel", .description = "Steel Door", .image = "doors_item_steel.png",
     .tile = "doors_door_steel.png", .culling = true, .groups = {{"cracky", 1}, {"level", 2}}, .locked = true,
     .sounds = Preset::metal, .sound_open = "doors_steel_door_open", .sound_close = "doors_steel_door_close",
     .material = "default:steel_ingot"},
    {.name = "doors:door_glass", .description = "Glass Door", .image = "doors_item_glass.png",
     .tile = "doors_door_glass.png", .groups = {{"cracky", 3}, {"oddly_breakable_by_hand", 3}},
     .locked = false, .sounds = Preset::glass, .sound_open = "doors_glass_door_open",
     .sound_close = "doors_glass_door_close", .material = "default:glass"},
    {.name = "doors:door_obsidian_glass", .description = "Obsidian Glass Door",
     .image = "doors_item_obsidian_glass.png", .tile = "doors_door_obsidian_glass.png",
     .groups = {{"cracky", 3}}, .locked = false, .sounds = Preset::glass, .sound_open = "doors_glass_door_open",
     .sound_close = "doors_glass_door_close", .material = "default:obsidian_glass"},
};

// The recipe is spelled out per row because shapes and yields differ. The groups must already
// contain door 1, since register_trapdoor copies them as they are.
struct TrapdoorRow {
  const char* name;
  const char* description;
  const char* front;
  const char* side;
  Groups groups;
  bool locked;
  Preset sounds;
  const char* sound_open;
  const char* sound_close;
  RecipeRows recipe;
  // Items made by one craft, written behind the name in the recipe's output: "doors:trapdoor 2"
  // for wood, "doors:trapdoor_steel 1" for steel.
  int count;
};

const TrapdoorRow kTrapdoors[] = {
    {.name = "doors:trapdoor", .description = "Wooden Trapdoor", .front = "doors_trapdoor.png",
     .side = "doors_trapdoor_side.png",
     .groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}, {"door", 1}}, .locked = false,
     .sounds = Preset::wood, .sound_open = "doors_door_open", .sound_close = "doors_door_close",
     .recipe = {{"group:wood", "group:wood", "group:wood"}, {"group:wood", "group:wood", "group:wood"}, {"", "", ""}},
     .count = 2},
    {.name = "doors:trapdoor_steel", .description = "Steel Trapdoor", .front = "doors_trapdoor_steel.png",
     .side = "doors_trapdoor_steel_side.png", .groups = {{"cracky", 1}, {"level", 2}, {"door", 1}}, .locked = true,
     .sounds = Preset::metal, .sound_open = "doors_steel_door_open", .sound_close = "doors_steel_door_close",
     .recipe = {{"default:steel_ingot", "default:steel_ingot"}, {"default:steel_ingot", "default:steel_ingot"}},
     .count = 1},
};

// No node has the bare `name`: "doors:gate_wood" is the stem of "doors:gate_wood_closed" and
// "doors:gate_wood_open".
struct GateRow {
  const char* name;
  const char* description;
  const char* texture;
  const char* material;
  int choppy;
  int flammable;
};

const GateRow kGates[] = {
    {"doors:gate_wood", "Apple Wood Fence Gate", "default_wood.png", "default:wood", 2, 2},
    {"doors:gate_acacia_wood", "Acacia Wood Fence Gate", "default_acacia_wood.png", "default:acacia_wood", 2, 2},
    {"doors:gate_junglewood", "Jungle Wood Fence Gate", "default_junglewood.png", "default:junglewood", 2, 2},
    {"doors:gate_pine_wood", "Pine Wood Fence Gate", "default_pine_wood.png", "default:pine_wood", 3, 3},
    {"doors:gate_aspen_wood", "Aspen Wood Fence Gate", "default_aspen_wood.png", "default:aspen_wood", 3, 3},
};

struct FuelRow {
  const char* item;
  double burntime;
};

// Gates are listed under their closed names, the form that is crafted and dropped. Nothing ties
// these strings to the tables above, so a renamed door or gate must be renamed here too.
const FuelRow kFuels[] = {
    {"doors:door_wood", 14},           {"doors:trapdoor", 7},
    {"doors:gate_wood_closed", 7},     {"doors:gate_acacia_wood_closed", 8},
    {"doors:gate_junglewood_closed", 9}, {"doors:gate_pine_wood_closed", 6},
    {"doors:gate_aspen_wood_closed", 5},
};

void register_content(DoorsTable& doors) {
  for (const DoorRow& r : kDoors) {
    DoorDef d;
    d.description = r.description;
    d.inventory_image = r.image;
    d.groups = r.groups;
    d.tiles = {DoorTile{r.tile, r.culling}};
    // Three rows of two, all of the same material, so a steel door costs six of
    // default:steel_ingot.
    d.recipe = RecipeRows{{r.material, r.material}, {r.material, r.material}, {r.material, r.material}};
    d.sounds = preset_sounds(r.sounds);
    d.sound_open = r.sound_open;
    d.sound_close = r.sound_close;
    d.protected_ = r.locked;
    doors.register_(r.name, std::move(d));
  }
  for (const TrapdoorRow& r : kTrapdoors) {
    TrapdoorDef d;
    d.description = r.description;
    // One front texture serves as inventory image, wield image and the large face of the plate.
    d.inventory_image = d.wield_image = d.tile_front = r.front;
    d.tile_side = r.side;
    d.groups = r.groups;
    d.protected_ = r.locked;
    d.sounds = preset_sounds(r.sounds);
    d.sound_open = r.sound_open;
    d.sound_close = r.sound_close;
    doors.register_trapdoor(r.name, std::move(d));
    // TrapdoorDef has no recipe field, so the recipe is added here. The row's name contains a
    // colon, which makes register_trapdoor leave it unchanged, and the output therefore names the
    // closed node just registered.
    doors.api.crafts().add(CraftRecipe::shaped(std::string(r.name) + " " + std::to_string(r.count), r.recipe));
  }
  for (const GateRow& r : kGates) {
    FenceGateDef d;
    d.description = r.description;
    d.texture.name = r.texture;
    d.material = r.material;
    d.groups = {{"choppy", r.choppy}, {"oddly_breakable_by_hand", 2}, {"flammable", r.flammable}};
    // Passed without a move: register_fencegate takes a plain reference and writes the fence group
    // into `d`. Building a new `d` for each row keeps that change away from the next gate.
    doors.register_fencegate(r.name, d);
  }
  for (const FuelRow& f : kFuels) doors.api.crafts().add(CraftRecipe::fuel(f.item, f.burntime));
}

} // namespace

// The table has to exist first, because the registrations write into it and the click handlers of
// trapdoors and gates keep its address. It must stay alive as long as those nodes can be used.
void load_doors(Api& api) {
  auto& doors = api.modules().set_table("doors", std::make_shared<DoorsTable>(api));
  register_hidden_segment(api);
  register_content(doors);
}

} // namespace vk
