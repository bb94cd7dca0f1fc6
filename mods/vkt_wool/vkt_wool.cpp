/*
 * Builds a wool block and a carpet for each row of a colour table and registers them with their
 * recipes. Names, textures, descriptions and dyes all come from the row, so a new colour needs
 * only a new row. Recipes for white wool and for burning follow the loop, as they are not tied to
 * a row.
 */
#include "mods/vkt_wool/vkt_wool.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

const Translator S{"vkt_wool"};

// The parts of a row are separate because their names don't always agree: "silver" uses the
// texture "wool_grey" and the dye "grey", while "grey" uses "wool_dark_grey" and "dark_grey".
struct WoolColour {
  const char* name;
  const char* texture; // ".png" is added; several are the base wool textures
  const char* wool;
  const char* carpet;
  const char* dye; // "vkt_dye:<dye>" on white wool; nullptr for white itself
};

// Mind the greens when editing: "green" wool takes the dye "dark_green", and the dye "green" makes
// "lime".
const std::vector<WoolColour>& wool_colours() {
  static const std::vector<WoolColour> rows = {
      {"white", "wool_white", "White Wool", "White Carpet", nullptr},
      {"grey", "wool_dark_grey", "Grey Wool", "Grey Carpet", "dark_grey"},
      {"silver", "wool_grey", "Light Grey Wool", "Light Grey Carpet", "grey"},
      {"black", "wool_black", "Black Wool", "Black Carpet", "black"},
      {"red", "wool_red", "Red Wool", "Red Carpet", "red"},
      {"yellow", "wool_yellow", "Yellow Wool", "Yellow Carpet", "yellow"},
      {"green", "wool_dark_green", "Green Wool", "Green Carpet", "dark_green"},
      {"cyan", "wool_cyan", "Cyan Wool", "Cyan Carpet", "cyan"},
      {"blue", "wool_blue", "Blue Wool", "Blue Carpet", "blue"},
      {"magenta", "wool_magenta", "Magenta Wool", "Magenta Carpet", "magenta"},
      {"orange", "wool_orange", "Orange Wool", "Orange Carpet", "orange"},
      {"purple", "wool_violet", "Purple Wool", "Purple Carpet", "violet"},
      {"brown", "wool_brown", "Brown Wool", "Brown Carpet", "brown"},
      {"pink", "wool_pink", "Pink Wool", "Pink Carpet", "pink"},
      {"lime", "vkt_wool_lime", "Lime Wool", "Lime Carpet", "green"},
      {"light_blue", "vkt_wool_light_blue", "Light Blue Wool", "Light Blue Carpet", "lightblue"},
  };
  return rows;
}

const char* const kWoolHelp = "Wool is a soft block in sixteen colours, dyed from white wool; it burns well.";
const char* const kCarpetHelp = "A carpet is a thin cover of wool lying on the floor; it needs a block under it.";

ItemDef wool_node(const WoolColour& c) {
  ItemDef def;
  // The row "red" becomes the item "vkt_wool:red" with the tile "wool_red.png".
  def.name = std::string("vkt_wool:") + c.name;
  def.description = S(c.wool);
  def.tiles = {std::string(c.texture) + ".png"};
  def.is_ground_content = false;
  def.stack_max = 64;
  // The "wool" group is what the fuel recipe at the end matches, so a block without it would not
  // burn as fuel.
  def.groups = {{"handy", 1}, {"shearsy_wool", 1}, {"flammable", 1}, {"wool", 1}, {"building_block", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::defaults);
  def.custom["_vkt_hardness"] = 0.8;
  def.custom["_doc_items_longdesc"] = S(kWoolHelp);
  return def;
}

// A plate one sixteenth of a node thick lying on the floor.
ItemDef carpet_node(const WoolColour& c) {
  const std::string texture = std::string(c.texture) + ".png";
  ItemDef def;
  def.name = std::string("vkt_wool:") + c.name + "_carpet";
  def.description = S(c.carpet);
  def.drawtype = DrawType::nodebox;
  def.node_box.type = "fixed";
  // The box runs from -0.5 up to -0.4375, which is 1/16 of a node, and covers the full width.
  def.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, -7.0 / 16, 0.5}};
  def.tiles = {texture};
  def.wield_image = texture;
  def.wield_scale = {1, 1, 0.5};
  def.walkable = false;
  // Together with sunlight_propagates this lets light through the node, which the thin plate
  // leaves mostly empty.
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.is_ground_content = false;
  def.stack_max = 64;
  // As with wool, the "carpet" group ties all colours to a single fuel recipe.
  def.groups = {{"handy", 1}, {"carpet", 1}, {"attached_node", 1}, {"dig_by_water", 1}, {"deco_block", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::defaults);
  def.custom["_vkt_hardness"] = 0.1;
  def.custom["_doc_items_longdesc"] = S(kCarpetHelp);
  return def;
}

} // namespace

void load_vkt_wool(Api& api) {
  ItemRegistry& items = api.items();
  CraftRegistry& crafts = api.crafts();
  for (const WoolColour& c : wool_colours()) {
    // The returned references supply the names for the recipes, so both nodes are registered
    // first. The wool reference must stay valid while the carpet is added.
    const ItemDef& wool = items.register_node(wool_node(c));
    const ItemDef& carpet = items.register_node(carpet_node(c));
    // White has a null dye and is skipped, since a null pointer can't be joined to a string. The
    // other colours start from white wool, so there is no recipe here for dyeing coloured wool
    // again.
    if (c.dye) crafts.add(CraftRecipe::shapeless(wool.name, {std::string("vkt_dye:") + c.dye, "vkt_wool:white"}));
    // Two wool side by side give three carpets; the count is part of the output string.
    crafts.add(CraftRecipe::shaped(carpet.name + " 3", {{wool.name, wool.name}}));
  }
  const std::string string = "vkt_mobitems:string";
  // Four strings in a square make one white wool, the starting point for the dyed colours.
  crafts.add(CraftRecipe::shaped("vkt_wool:white", {{string, string}, {string, string}}));
  // Matching by group covers all sixteen colours with one recipe each for wool and carpet.
  crafts.add(CraftRecipe::fuel("group:wool", 5));
  crafts.add(CraftRecipe::fuel("group:carpet", 3));
  // Legacy names of the extended family for base wools.
  items.register_alias("vkt_wool:dark_blue", "wool:blue");
  items.register_alias("vkt_wool:gold", "wool:yellow");
}

} // namespace vk
