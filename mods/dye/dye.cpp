/*
 * Builds the dye items and their recipes from two fixed lists in a single pass of load_dye. The
 * colour rows are first copied into the shared table "dye", then each row becomes an item and a
 * flower recipe, and each mix row becomes a shapeless recipe. Both lists hold bare colour names
 * and get their prefix from dye(), so a colour named in a mix must also have a row, or its recipe
 * would name a dye that is not registered here.
 */
#include "mods/dye/dye.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/dye/dye_table.h"

namespace vk {

namespace {

const std::vector<DyeRow>& dye_rows() {
  static const std::vector<DyeRow> rows = {
      {"white", "White"},    {"grey", "Grey"},       {"dark_grey", "Dark grey"},   {"black", "Black"},
      {"violet", "Violet"},  {"blue", "Blue"},       {"cyan", "Cyan"},             {"dark_green", "Dark green"},
      {"green", "Green"},    {"yellow", "Yellow"},   {"brown", "Brown"},           {"orange", "Orange"},
      {"red", "Red"},        {"magenta", "Magenta"}, {"pink", "Pink"},
  };
  return rows;
}

// A shapeless recipe ignores order, so one row covers both red with blue and blue with red.
struct Mix {
  const char* first;
  const char* second;
  const char* result;
};

// Two dyes give two of the result.
const Mix kMixes[] = {
    {"red", "blue", "violet"},         {"yellow", "red", "orange"},      {"yellow", "blue", "green"},
    {"yellow", "violet", "dark_grey"}, {"blue", "orange", "dark_grey"},  {"cyan", "yellow", "green"},
    {"cyan", "magenta", "blue"},       {"yellow", "magenta", "red"},     {"red", "green", "brown"},
    {"magenta", "blue", "violet"},     {"green", "blue", "cyan"},        {"pink", "violet", "magenta"},
    {"white", "black", "grey"},        {"grey", "black", "dark_grey"},   {"green", "black", "dark_green"},
    {"orange", "black", "brown"},      {"white", "red", "pink"},         {"white", "dark_grey", "grey"},
    {"white", "dark_green", "green"},
};

std::string dye(const std::string& name) { return "dye:" + name; }

} // namespace

void load_dye(Api& api) {
  auto& table = api.modules().set_table("dye", std::make_shared<DyeTable>());
  // The table holds its own copy, and the loop reads that copy, so items and table agree in
  // content and order.
  table.dyes = dye_rows();
  CraftRegistry& crafts = api.crafts();
  for (const DyeRow& row : table.dyes) {
    ItemDef d;
    // The row name is reused throughout: "dark_grey" gives dye:dark_grey, dye_dark_grey.png and
    // the group color_dark_grey, which the flower recipe also asks for.
    d.name = dye(row.name);
    d.description = row.description + " Dye";
    d.inventory_image = "dye_" + row.name + ".png";
    d.groups = {{"dye", 1}, {"color_" + row.name, 1}};
    api.items().register_craftitem(std::move(d));
    // Rows without a flower of their colour keep the recipe; nothing matches it.
    crafts.add(CraftRecipe::shaped(dye(row.name) + " 4", {{"group:flower,color_" + row.name}}));
  }
  crafts.add(CraftRecipe::shaped("dye:black 4", {{"group:coal"}}));
  crafts.add(CraftRecipe::shaped("dye:violet 2", {{"default:blueberries"}}));
  for (const Mix& m : kMixes) crafts.add(CraftRecipe::shapeless(dye(m.result) + " 2", {dye(m.first), dye(m.second)}));
}

} // namespace vk
