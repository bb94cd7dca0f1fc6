/*
 * Runs the place and dig callbacks and decides where items a player gains end up: in the main list
 * first, with what does not fit dropped in the world. The constructor puts default_drop_handler
 * into the shared node drop slot, so drops handed to that slot arrive here. There is_creative
 * chooses between the normal and the creative treatment of each stack.
 */
#include "engine/actions/actions.h"

#include "engine/content/drops.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/players/player.h"

namespace vk {

Actions::Actions(ActionServices services) : s_(services) {
  // The handler captures this, so the slot must not call it once this object is gone.
  s_.node_drops.set([this](Pos pos, std::vector<ItemStack> drops, ObjectRef* digger) {
    default_drop_handler(pos, std::move(drops), digger);
  });
}

void Actions::register_on_craft(const std::function<std::optional<ItemStack>(const ItemStack&, ObjectRef*,
                                                                             const std::vector<ItemStack>&,
                                                                             InventoryList&)>& fn) {
  s_.crafts.register_on_craft(fn);
}

bool Actions::run_on_placenode(Pos pos, const Node& newnode, ObjectRef* placer, const Node& oldnode,
                               const ItemStack& stack, const PointedThing& pointed) {
  // Each callback runs even after one has answered true, and a later false does not undo it.
  bool keep = false;
  // A copy: a callback may register further callbacks.
  for (const auto& fn : std::vector<PlaceNodeFn>(on_place_))
    if (fn(pos, newnode, placer, oldnode, stack, pointed)) keep = true;
  return keep;
}

void Actions::run_on_dignode(Pos pos, const Node& oldnode, ObjectRef* digger) {
  for (const auto& fn : std::vector<DigNodeFn>(on_dig_)) fn(pos, oldnode, digger);
}

bool Actions::is_creative(const ObjectRef* player) const {
  // A rule that is set decides alone, without the setting or the privilege; it gets an empty name
  // for null or a non-player.
  if (creative_rule_) return creative_rule_(player && player->is_player() ? player->player_name() : std::string());
  if (s_.settings.get_bool("creative_mode", false)) return true;
  auto* p = dynamic_cast<const Player*>(player);
  return p && p->has_privilege("creative");
}

double Actions::reach(const ItemStack& wielded) const {
  // An item the registry does not know falls through to the hand, as an empty stack does.
  if (!wielded.empty())
    if (const ItemDef* def = s_.items.find(wielded.name())) return def->pointing_range();
  const ItemDef* hand = s_.items.find("");
  return hand ? hand->pointing_range() : 4.0;
}

void Actions::give_or_drop(Player& player, const ItemStack& stack) {
  if (stack.empty()) return;
  InventoryList* main = player.inventory().list("main");
  ItemStack left = main ? add_item(*main, stack, s_.items) : stack;
  if (!left.empty()) s_.world.drop_item(player.pos(), left);
}

void Actions::default_drop_handler(Pos pos, std::vector<ItemStack> drops, ObjectRef* digger) {
  auto* player = dynamic_cast<Player*>(digger);
  InventoryList* main = player ? player->inventory().list("main") : nullptr;
  const bool creative = player && is_creative(player);
  for (ItemStack& stack : drops) {
    if (stack.empty()) continue;
    // The test asks for one item but the whole stack is added: with none in the list, a drop of 3
    // adds up to 3. What does not fit is discarded, not dropped.
    if (creative) {
      // Creative players keep one of each item; they lose nothing by digging.
      if (main && !contains_item(*main, ItemStack(stack.name(), 1))) add_item(*main, stack, s_.items);
      continue;
    }
    // Without a player digger or a main list, the full stack drops at the node.
    ItemStack left = main ? add_item(*main, stack, s_.items) : stack;
    if (!left.empty()) s_.world.drop_item(to_real(pos), left);
  }
}

} // namespace vk
