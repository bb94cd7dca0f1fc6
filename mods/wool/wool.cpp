/*
 * Registers the base wool nodes from a colour table, each with a recipe that dyes it from other
 * wool. The colour name links three things: the node name, the texture file and the dye's color_
 * group. Two further names become aliases of existing wools.
 */
#include "mods/wool/wool.h"

#include <string>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

struct BaseWool {
  // For "dark_grey" this gives the node "wool:dark_grey", the texture "wool_dark_grey.png" and the
  // dye group "color_dark_grey".
  const char* name; // one of the base dye names
  const char* word;
};

const BaseWool kWools[] = {
    {"white", "White"},   {"grey", "Grey"},     {"black", "Black"},           {"red", "Red"},
    {"yellow", "Yellow"}, {"green", "Green"},   {"cyan", "Cyan"},             {"blue", "Blue"},
    {"magenta", "Magenta"}, {"orange", "Orange"}, {"violet", "Violet"},       {"brown", "Brown"},
    {"pink", "Pink"},     {"dark_grey", "Dark Grey"}, {"dark_green", "Dark Green"},
};

} // namespace

void load_wool(Api& api) {
  for (const BaseWool& w : kWools) {
    const std::string name = std::string("wool:") + w.name;
    ItemDef def;
    def.name = name;
    def.description = std::string(w.word) + " Wool";
    def.tiles = {std::string("wool_") + w.name + ".png"};
    def.is_ground_content = false;
    // The "wool" group makes each result a valid ingredient again, so dyed wool can be dyed anew.
    def.groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 3}, {"wool", 1}};
    def.sound = base_sounds::node_sound_defaults();
    api.items().register_node(std::move(def));
    // A dye needs both groups: the extended dyes carry no color_ group.
    api.crafts().add(CraftRecipe::shapeless(name, {std::string("group:dye,color_") + w.name, "group:wool"}));
  }
  api.items().register_alias("wool:dark_blue", "wool:blue");
  api.items().register_alias("wool:gold", "wool:yellow");
}

} // namespace vk
