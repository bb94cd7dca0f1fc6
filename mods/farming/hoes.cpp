// The six base hoes. Bronze, mese and diamond have no recipe and stay out of
// the creative browser.
#include <string>
#include <vector>

#include "mods/farming/farming_parts.h"
#include "mods/farming/farming_table.h"

namespace vk {

namespace {

// Fields a row leaves out keep the HoeDef defaults, so the stone hoe has no groups and the bronze
// hoe has neither recipe nor material.
struct HoeRow {
  const char* name;
  HoeDef def;
};

// register_hoe hands these groups to the tool unchanged.
const Groups kHidden{{"not_in_creative_inventory", 1}};

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<HoeRow>& hoe_rows() {
  static const std::vector<HoeRow> rows = {
      {"farming:hoe_wood",
       {.description = "Wooden Hoe", .inventory_image = "farming_tool_woodhoe.png", .max_uses = 30,
        .material = "group:wood", .groups = {{"flammable", 2}}}},
      {"farming:hoe_stone",
       {.description = "Stone Hoe", .inventory_image = "farming_tool_stonehoe.png", .max_uses = 90,
        .material = "group:stone"}},
      {"farming:hoe_steel",
       {.description = "Steel Hoe", .inventory_image = "farming_tool_steelhoe.png", .max_uses = 500,
        .material = "default:steel_ingot"}},
      {"farming:hoe_bronze",
       {.description = "Bronze Hoe", .inventory_image = "farming_tool_bronzehoe.png", .max_uses = 220,
        .groups = kHidden}},
      {"farming:hoe_mese",
       {.description = "Mese Hoe", .inventory_image = "farming_tool_mesehoe.png", .max_uses = 350,
        .groups = kHidden}},
      {"farming:hoe_diamond",
       {.description = "Diamond Hoe", .inventory_image = "farming_tool_diamondhoe.png", .max_uses = 500,
        .groups = kHidden}},
  };
  return rows;
}

} // namespace

void register_farming_hoes(FarmingTable& farming) {
  // The call goes through the table, so install_farming_interface must have filled register_hoe
  // first; an empty std::function would throw. Each definition is copied, which leaves the rows
  // intact.
  for (const HoeRow& row : hoe_rows()) farming.register_hoe(row.name, row.def);
}

} // namespace vk
