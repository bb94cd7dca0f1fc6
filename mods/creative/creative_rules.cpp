/*
 * Builds the hand item, a place callback and a drop handler for creative play. The place callback
 * and the drop handler keep the given test in their closures and ask it with the acting player's
 * name at each event, so a changed answer takes effect at once. The drop handler also owns the
 * earlier handler and passes on digs that are not a creative player's.
 */
#include "mods/creative/creative_rules.h"

#include "engine/actions/actions.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/players/player.h"
#include "engine/server/api.h"

namespace vk {

namespace {

// Whether the list holds the stack's count of stacks with its name and metadata.
bool holds(const InventoryList& list, const ItemStack& wanted) {
  // Counts add up across slots: a wanted stack of 5 is met by slots of 2 and 3.
  int found = 0;
  for (const ItemStack& slot : list.stacks())
    if (slot.name() == wanted.name() && slot.meta() == wanted.meta() && slot.legacy_data() == wanted.legacy_data())
      found += slot.count();
  return found >= wanted.count();
}

} // namespace

ItemDef creative_hand() {
  ItemDef hand;
  hand.name = "";
  hand.wield_image = "wieldhand.png";
  hand.wield_scale = {1, 1, 2.5};
  hand.range = 10;
  ToolCapabilities caps;
  caps.full_punch_interval = 0.5;
  caps.max_drop_level = 3;
  // Maximum level 256 divides the 42 s by 253 to 256 for nodes of level 0 to 3.
  ToolGroupCap fast{{{1, 42.0}, {2, 42.0}, {3, 42.0}}, /*uses=*/0, /*maxlevel=*/256};
  for (const char* group : {"crumbly", "cracky", "snappy", "choppy", "oddly_breakable_by_hand"})
    caps.groupcaps[group] = fast;
  caps.damage_groups["fleshy"] = 10;
  hand.tool_capabilities = caps;
  return hand;
}

void keep_stacks_of_creative_placers(Api& api, CreativeTest is_enabled_for) {
  api.actions().register_on_placenode(
      [is_enabled_for = std::move(is_enabled_for)](Pos, const Node&, ObjectRef* placer, const Node&, const ItemStack&,
                                                  const PointedThing&) {
        return placer && placer->is_player() && is_enabled_for(placer->player_name());
      });
}

NodeDropHandler gap_filling_drops(Api& api, CreativeTest is_enabled_for, NodeDropHandler fallback) {
  return [&api, is_enabled_for = std::move(is_enabled_for), fallback = std::move(fallback)](
             Pos pos, std::vector<ItemStack> drops, ObjectRef* digger) {
    // A digger that is no Player leaves this null and takes the fallback path, like a missing
    // digger.
    auto* player = digger && digger->is_player() ? dynamic_cast<Player*>(digger) : nullptr;
    if (!player || !is_enabled_for(player->player_name())) {
      // With an empty fallback the drops are discarded.
      if (fallback) fallback(pos, std::move(drops), digger);
      return;
    }
    InventoryList* main = player->inventory().list("main");
    // A creative digger without a main list gets nothing, and the fallback is not asked either.
    if (!main) return;
    // What does not fit is lost: creative digging leaves nothing in the world.
    for (const ItemStack& drop : drops)
      if (!drop.empty() && !holds(*main, drop)) add_item(*main, drop, api.items());
  };
}

} // namespace vk
