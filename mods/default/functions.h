#pragma once
// Shared helpers of the base module: form texts, and the owner and key test
// of owned nodes.
#include <optional>
#include <string>

#include "engine/content/inventory.h"
#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;
class Player;

// Gives every joining player the form prefix.
void register_form_prefix(Api& api);

// The form prefix every player gets at join: background colour and image,
// and the list colours.
std::string default_form_prefix();

// The survival inventory form text (uses the hotbar background helper).
std::string make_survival_form();

// The secret a key stack carries: its item metadata "secret", else the
// "secret" text field of a JSON object in its older data field. nullopt when
// neither gives a non-empty secret.
std::optional<std::string> key_secret(const ItemStack& key);

// Whether a wielded stack opens a lock with `lock_secret`: it must be a
// "default:key" whose secret equals the lock's. An empty secret on either
// side never matches, so an old key with an empty secret opens nothing.
bool key_opens_lock(const ItemStack& wielded, const std::string& lock_secret);

// The place operations of the base devices hand the click to the pointed
// node first: when a node is pointed, its definition has a right-click
// operation and the placer is not a player holding sneak, that operation's
// result. nullopt when the node does not take the click.
std::optional<ItemStack> pointed_node_rightclick(Api& api, const ItemStack& stack, ObjectRef* placer,
                                                 const PointedThing& pointed);

// A picked-up device (boat, cart) goes into the picker's main list; a player
// with creative rights gets it only while the list holds none yet. What does
// not fit is dropped at `where`.
void give_picked_up(Api& api, Player& picker, const std::string& item, const Vec3d& where);

// The form of an 8 by 2 storage shelf (the bookshelf, the vessels shelf):
// the node's list `list` over the player's main list, a list ring between
// the two, the hotbar background text, and `slot_image` over every empty
// slot of `contents` (over all 16 when there are no contents yet).
std::string storage_shelf_form(const std::string& list, const InventoryList* contents, const std::string& slot_image,
                               const std::string& hotbar_bg);

} // namespace vk
