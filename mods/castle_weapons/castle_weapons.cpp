/*
 * Registers the battleaxe as a tool with its dig times, damage, alias and recipe, all in one call
 * at load time.
 */
#include "mods/castle_weapons/castle_weapons.h"

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"

namespace vk {

// Registrations only: the engine times digs and deals damage from the
// capabilities, and creatures apply their own punch rule to it.
void load_castle_weapons(Api& api) {
  const Translator S{"castle_weapons"};
  ItemDef axe;
  axe.name = "castle_weapons:battleaxe";
  axe.description = S("Battleaxe");
  axe.inventory_image = "castle_battleaxe.png";
  ToolCapabilities caps;
  // The long interval is the price of the 7 damage set below: a full-strength blow comes at most
  // once in 2 seconds.
  caps.full_punch_interval = 2.0;
  caps.max_drop_level = 1;
  // Times are seconds by group rating, so a choppy node of rating 3 takes 0.50 and one of rating 1
  // takes 2.10.
  caps.groupcaps = {
      {"choppy", {.times = {{1, 2.10}, {2, 0.90}, {3, 0.50}}, .uses = 20, .maxlevel = 3}},
      {"snappy", {.times = {{1, 1.90}, {2, 0.90}, {3, 0.30}}, .uses = 20, .maxlevel = 3}},
  };
  caps.damage_groups = {{"fleshy", 7}};
  axe.tool_capabilities = caps;
  // The definition is moved here, so it must be complete by now.
  api.items().register_tool(std::move(axe));
  api.items().register_alias("castle:battleaxe", "castle_weapons:battleaxe");
  const std::string steel = "default:steel_ingot", stick = "default:stick";
  // Five ingots form the head around a shaft of two sticks.
  api.crafts().add(CraftRecipe::shaped("castle_weapons:battleaxe",
                                       {{steel, steel, steel}, {steel, stick, steel}, {"", stick, ""}}));
}

} // namespace vk
