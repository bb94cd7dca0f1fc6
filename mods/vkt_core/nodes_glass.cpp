// Plain glass and the sixteen stained glasses.
#include "engine/content/registry.h"
#include "engine/craft/craft_recipe.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

// Registers plain glass and its stained variants, with a dyeing recipe for each stained one.
// glass_node fills in the properties they have in common. The load function registers its result
// unchanged as plain glass, then passes each table row to VktCore::add_glass, which adds blending
// and the recipe. Descriptions are handed over untranslated, because glass_node itself runs them
// through core.S.
ItemDef glass_node(const VktCore& core, const std::string& name, const std::string& description,
                   const std::string& texture, const std::string& longdesc) {
  ItemDef def;
  def.type = ItemType::node;
  def.name = name;
  def.description = core.S(description);
  def.custom["_doc_items_longdesc"] = core.S(longdesc);
  def.drawtype = DrawType::glasslike;
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.is_ground_content = false;
  def.tiles = {texture};
  def.groups = {{"handy", 1}, {"glass", 1}, {"building_block", 1}, {"material_glass", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::glass);
  def.drop = DropSpec::nothing();
  def.custom["_vkt_hardness"] = 0.3;
  def.custom["_vkt_blast_resistance"] = 1.5;
  def.stack_max = 64;
  return def;
}

struct StainedRow {
  const char* suffix;
  const char* description;
  const char* dye;
};

// Suffix and dye do not always share a name, so check both when changing a row: green takes
// dark_green while lime takes green, and gray takes dark_grey while silver takes grey.
const StainedRow kStained[] = {
    {"red", "Red Stained Glass", "vkt_dye:red"},
    {"green", "Green Stained Glass", "vkt_dye:dark_green"},
    {"blue", "Blue Stained Glass", "vkt_dye:blue"},
    {"light_blue", "Light Blue Stained Glass", "vkt_dye:lightblue"},
    {"black", "Black Stained Glass", "vkt_dye:black"},
    {"white", "White Stained Glass", "vkt_dye:white"},
    {"yellow", "Yellow Stained Glass", "vkt_dye:yellow"},
    {"brown", "Brown Stained Glass", "vkt_dye:brown"},
    {"orange", "Orange Stained Glass", "vkt_dye:orange"},
    {"pink", "Pink Stained Glass", "vkt_dye:pink"},
    {"gray", "Grey Stained Glass", "vkt_dye:dark_grey"},
    {"lime", "Lime Stained Glass", "vkt_dye:green"},
    {"silver", "Light Grey Stained Glass", "vkt_dye:grey"},
    {"magenta", "Magenta Stained Glass", "vkt_dye:magenta"},
    {"purple", "Purple Stained Glass", "vkt_dye:violet"},
    {"cyan", "Cyan Stained Glass", "vkt_dye:cyan"},
};

} // namespace

void VktCore::add_glass(const std::string& description, const std::string& dye, const std::string& suffix) {
  // The suffix goes into both the node name and the texture: "red" gives vkt_core:glass_red and
  // vkt_core_glass_red.png, so a new suffix needs an image of that name.
  const std::string name = "vkt_core:glass_" + suffix;
  ItemDef def = glass_node(*this, name, description, "vkt_core_glass_" + suffix + ".png",
                           "Stained glass is a decorative and mostly transparent block which comes in various "
                           "different colors.");
  def.use_texture_alpha = "blend";
  api_.items().register_node(std::move(def));
  const std::string g = "vkt_core:glass";
  // Eight plain glass around one dye give eight stained glass, so no glass is lost. The name is a
  // string of its own and stays valid after def has been moved.
  api_.crafts().add(CraftRecipe::shaped(name + " 8", {{g, g, g}, {g, dye, g}, {g, g, g}}));
}

void load_vkt_core_nodes_glass(VktCore& core) {
  core.api().items().register_node(glass_node(
      core, "vkt_core:glass", "Glass", "default_glass.png",
      "A decorative and mostly transparent block. It is made by smelting sand."));
  for (const StainedRow& row : kStained) core.add_glass(row.description, row.dye, row.suffix);
}

} // namespace vk
