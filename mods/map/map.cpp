/*
 * Registers the mapping kit and keeps each player's minimap flags in step with what they carry.
 * The rule itself is a function stored in the table, and the join hook, the kit's use and a
 * repeating timer call it there. Dropping or receiving a kit triggers nothing here, so such a
 * change shows at the next of those calls.
 */
#include "mods/map/map.h"

#include <memory>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/creative/creative_table.h"
#include "mods/map/map_table.h"

namespace vk {

namespace {

constexpr const char* kMappingKit = "map:mapping_kit";
constexpr double kRefreshSeconds = 5.3;

bool carries_kit(const Player& player) {
  const InventoryList* main = player.inventory().list("main");
  // A player without a main list counts as having no kit.
  return main && contains_item(*main, ItemStack(kMappingKit));
}

// Refreshes every connected player's flags, then schedules the next refresh.
void arm_refresh(Api& api, MapTable& table) {
  api.server().after(kRefreshSeconds, [&api, &table] {
    for (const PlayerPtr& p : api.players().connected()) table.update_hud_flags(*p);
    // Each run arms the next one, so this must be called just once at load; a second call would
    // start a second chain.
    arm_refresh(api, table);
  });
}

void register_mapping_kit(Api& api, MapTable& table) {
  ItemDef kit;
  kit.name = kMappingKit;
  kit.type = ItemType::craft;
  kit.description = "Mapping Kit\nUse with 'Minimap' key";
  kit.inventory_image = "map_mapping_kit.png";
  kit.stack_max = 1;
  kit.groups = {{"flammable", 3}};
  kit.on_use = [&table](ItemStack, ObjectRef* user, const PointedThing&) -> std::optional<ItemStack> {
    if (auto* player = dynamic_cast<Player*>(user)) table.update_hud_flags(*player);
    return std::nullopt; // the kit is kept
  };
  api.items().register_craftitem(kit);

  api.crafts().add(CraftRecipe::shaped(kMappingKit, {{"default:glass", "default:paper", "group:stick"},
                                                     {"default:steel_ingot", "default:paper", "default:steel_ingot"},
                                                     {"group:wood", "default:paper", "dye:black"}}));
  api.crafts().add(CraftRecipe::fuel(kMappingKit, 5));
}

} // namespace

void load_map(Api& api) {
  const bool creative_world = api.settings().get_bool("creative_mode", false);
  MapTable& table = api.modules().set_table("map", std::make_shared<MapTable>());
  // Must be assigned before a join, a use or the timer can call it, as an empty std::function
  // throws. The world's creative setting is captured once at load, while the player's own creative
  // state and inventory are looked up on each call.
  table.update_hud_flags = [&api, creative_world](Player& player) {
    const bool creative = creative_world || creative_enabled_for(api.modules(), player.player_name());
    player.set_hud_flags({{"minimap", creative || carries_kit(player)}, {"minimap_radar", creative}});
  };
  register_mapping_kit(api, table);
  api.players().register_on_joinplayer([&table](Player& p) { table.update_hud_flags(p); });
  arm_refresh(api, table);
}

} // namespace vk
