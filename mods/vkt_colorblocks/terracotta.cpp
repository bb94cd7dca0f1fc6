// Terracotta cooked from clay, dyed in batches of eight, and glazed
// terracotta cooked from the coloured kinds.
#include <string>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/screwdriver/screwdriver_table.h"
#include "mods/vkt_colorblocks/colorblocks_parts.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

const Translator S{"vkt_colorblocks"};

const char* const kPlainHelp =
    "Terracotta is clay fired hard in a furnace, a plain building block. Eight of it around a dye give eight of "
    "that colour.";
const char* const kColouredHelp =
    "Coloured terracotta is dyed fired clay, a plain building block in sixteen colours.";
const char* const kGlazedHelp =
    "Glazed terracotta is coloured terracotta fired once more into a bold pattern; it faces the way it was placed.";

// Shared by the plain and the sixteen coloured kinds, which differ only in name, description, tile
// and help text. The description must arrive translated, while the help text is translated here.
// Glazed terracotta is built separately because it has a direction and is not in the hardened_clay
// group.
ItemDef terracotta(const std::string& name, const std::string& description, const std::string& tile,
                   const char* help) {
  ItemDef def;
  def.name = name;
  def.description = description;
  def.tiles = {tile};
  def.stack_max = 64;
  def.groups = {{"pickaxey", 1}, {"hardened_clay", 1}, {"building_block", 1}, {"material_stone", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::stone);
  def.custom["_vkt_hardness"] = 1.25;
  def.custom["_doc_items_longdesc"] = S(help);
  return def;
}

// The glazed texture, unturned on top and bottom and on the -x side, turned
// on the others: top, bottom, +x, -x, +z, -z.
std::vector<std::string> glazed_tiles(const std::string& texture) {
  return {texture, texture, texture + "^[transformR180", texture, texture + "^[transformR270",
          texture + "^[transformR90"};
}

} // namespace

// Builds a chain in which each product feeds the next recipe: clay is cooked into terracotta,
// terracotta is dyed, and the dyed block is cooked again into the glazed one.
void register_terracotta(Api& api) {
  ItemRegistry& items = api.items();
  CraftRegistry& crafts = api.crafts();
  // Coloured names are this name plus a suffix, as in "vkt_colorblocks:hardened_clay_red", so
  // changing it renames those nodes as well.
  const std::string clay = "vkt_colorblocks:hardened_clay";
  items.register_node(terracotta(clay, S("Terracotta"), "hardened_clay.png", kPlainHelp));
  crafts.add(CraftRecipe::cooking(clay, "vkt_core:clay", 10));

  // The table can be null; on_rotate is then left unset below and the glazed blocks are still
  // registered.
  const Screwdriver* screwdriver = api.modules().table<Screwdriver>("screwdriver");
  for (const BlockColour& colour : block_colours()) {
    // The dye is not always the suffix: the row "lime" is coloured by "vkt_dye:green".
    const std::string suffix = colour.name, dye = std::string("vkt_dye:") + colour.dye;
    const std::string coloured = clay + "_" + suffix, glazed = "vkt_colorblocks:glazed_terracotta_" + suffix;
    items.register_node(terracotta(coloured, S("@1 Terracotta", S(colour.word)),
                                   "hardened_clay_stained_" + suffix + ".png", kColouredHelp));

    ItemDef def;
    def.name = glazed;
    def.description = S("@1 Glazed Terracotta", S(colour.word));
    def.tiles = glazed_tiles("vkt_colorblocks_glazed_terracotta_" + suffix + ".png");
    def.stack_max = 64;
    // The direction is kept in param2, which lets the asymmetric pattern face different ways.
    def.paramtype2 = ParamType2::facedir;
    def.is_ground_content = false;
    def.groups = {{"handy", 1}, {"pickaxey", 1}, {"glazed_terracotta", 1}, {"building_block", 1},
                  {"material_stone", 1}};
    def.sound = VktSounds::make(VktSounds::Preset::stone);
    def.custom["_vkt_hardness"] = 1.4;
    def.custom["_doc_items_longdesc"] = S(kGlazedHelp);
    if (screwdriver) def.on_rotate = screwdriver->rotate_simple;
    items.register_node(std::move(def));

    // Eight plain blocks around one dye give eight coloured ones, so no terracotta is lost. Only
    // the plain kind fits, so this recipe cannot dye a coloured block again.
    crafts.add(CraftRecipe::shaped(coloured + " 8", {{clay, clay, clay}, {clay, dye, clay}, {clay, clay, clay}}));
    crafts.add(CraftRecipe::cooking(glazed, coloured, 10));
  }
}

} // namespace vk
