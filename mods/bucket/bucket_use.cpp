// Taking a liquid with the empty bucket and placing it from a filled one.
#include <cmath>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/bucket/bucket_table.h"
#include "mods/default/functions.h"

namespace vk {

namespace {

// Gives null for a null object, a non-player or a removed player, so callers need a single check.
// The is_player test has to come before the cast.
Player* as_player(ObjectRef* object) {
  return object && object->is_player() && !object->removed() ? static_cast<Player*>(object) : nullptr;
}

// A null user becomes the empty name, which refused logs as "A mod".
std::string name_of(const ObjectRef* user) { return user ? user->player_name() : ""; }

// A known node that can be built into.
bool takes_a_source(const ItemDef* def) { return def && !def->placeholder && def->buildable_to; }

} // namespace

// Both take and place call this before they change the world, so a refusal leaves node and bucket
// as they were.
bool BucketTable::refused(const Pos& pos, const std::string& user, const std::string& action) const {
  World& world = api_.world();
  if (!world.is_protected(pos, user)) return false;
  api_.log().action((user.empty() ? "A mod" : user) + " tried to " + action + " at protected position " +
                    pos_to_string(pos) + " with a bucket");
  world.record_protection_violation(pos, user);
  return true;
}

void BucketTable::hand_over(ObjectRef* user, const ItemStack& stack) const {
  Player* player = as_player(user);
  InventoryList* main = player ? player->inventory().list("main") : nullptr;
  // Room for the whole stack is tested first, so it is either added or dropped in one piece.
  if (main && room_for_item(*main, stack, api_.items())) {
    add_item(*main, stack, api_.items());
    return;
  }
  // Without a user there is no position to drop at, and the stack is let go.
  if (!user) return;
  Vec3d feet = user->pos();
  feet.y = std::round(feet.y);
  api_.world().drop_item(feet, stack);
}

// Returns a stack after a source was lifted or a player punched an object, and no value in the
// other cases.
std::optional<ItemStack> BucketTable::take(ItemStack stack, ObjectRef* user, const PointedThing& pointed) const {
  if (pointed.type == PointedThing::Type::object) {
    ObjectPtr target = api_.objects().get(pointed.object_id);
    if (target && !target->removed()) {
      ToolCapabilities bare; // full punch interval 1.0, no damage
      api_.objects().punch(*target, user, 1.0, &bare);
    }
    // The wielded item is read after the punch, because the punch may have changed it and `stack`
    // is the older copy.
    Player* player = as_player(user);
    return player ? std::optional<ItemStack>(player->wielded_item()) : std::nullopt;
  }
  if (pointed.type != PointedThing::Type::node) return std::nullopt;
  World& world = api_.world();
  const Node node = world.get_node(pointed.under);
  const auto it = liquids.find(node.name);
  const LiquidRecord* liquid = it == liquids.end() ? nullptr : it->second.get();
  // Flowing names are keys in the map too, so finding a record isn't enough: the node must be the
  // source itself.
  if (!liquid || !liquid->itemname || node.name != liquid->source) {
    // Anything else gets the punch the bucket would have given it.
    const ItemDef* def = api_.items().find(node.name);
    if (def && def->on_punch) def->on_punch(pointed.under, node, user, pointed);
    return std::nullopt;
  }
  if (refused(pointed.under, name_of(user), "take " + node.name)) return std::nullopt;
  ItemStack result(*liquid->itemname);
  // A single bucket is replaced by the filled one. From a stack of 5, the filled bucket goes to
  // hand_over and the 4 empty ones are returned.
  if (stack.count() > 1) {
    hand_over(user, result);
    result = ItemStack(kEmptyBucket, stack.count() - 1);
  }
  const bool renewed =
      liquid->force_renew && world.find_node_near(pointed.under, 1, {liquid->source}, false).has_value();
  if (!renewed) world.remove_node(pointed.under);
  return result;
}

ItemStack BucketTable::place(const LiquidRecord& liquid, ItemStack stack, ObjectRef* user,
                             const PointedThing& pointed) const {
  if (pointed.type != PointedThing::Type::node) return stack;
  // The pointed node's right-click answer comes first; when there is one, nothing is placed.
  if (auto clicked = pointed_node_rightclick(api_, stack, user, pointed)) return *clicked;
  World& world = api_.world();
  Pos target = pointed.under;
  // The pointed node is replaced if it can be built into, otherwise the one in front of it is
  // tried. If that one isn't available or is occupied, the bucket stays full.
  if (!takes_a_source(api_.items().find(world.get_node(target).name))) {
    target = pointed.above;
    const std::optional<Node> front = world.get_node_or_nothing(target);
    if (!front || !takes_a_source(api_.items().find(front->name))) return stack;
  }
  // Protection is tested on the final target, which may differ from the node pointed at.
  if (refused(target, name_of(user), "place " + liquid.source)) return stack;
  world.set_node(target, Node{liquid.source, 0, 0});
  // Every player's bucket empties, creative or not. A stack of several
  // filled buckets (only from bad data) empties one and keeps the rest.
  if (stack.count() <= 1) return ItemStack(kEmptyBucket);
  hand_over(user, ItemStack(kEmptyBucket));
  stack.take(1);
  return stack;
}

} // namespace vk
