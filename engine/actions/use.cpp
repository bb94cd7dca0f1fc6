// Punching, using, secondary use, dropping and eating.
#include "engine/actions/actions.h"
#include "engine/content/digging.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"

namespace vk {

// Returns an empty string on success and the reason otherwise, as the other player actions here
// do. use() ends here when the wielded item has no on_use.
std::string Actions::punch(Player& player, Pos pos) {
  if (auto why = player.action_refusal(); !why.empty()) return why;
  auto node = s_.world.get_node_or_nothing(pos);
  if (!node) return "node " + pos_to_string(pos) + " is not loaded";
  if (!within_reach(player.eye_pos(), pos, reach(player.wielded_item())))
    return "node " + pos_to_string(pos) + " is too far";
  // The pointed face is the one towards the puncher's eye.
  Vec3d d = player.eye_pos() - to_real(pos);
  // The axis on which the eye is farthest away wins: an eye at (0,1.6,3) from the node gives face
  // (0,0,1). Up is the starting value, kept when y wins and is not negative.
  Pos face{0, 1, 0};
  if (std::abs(d.x) > std::abs(d.y) && std::abs(d.x) > std::abs(d.z)) face = {d.x < 0 ? -1 : 1, 0, 0};
  else if (std::abs(d.z) > std::abs(d.y)) face = {0, 0, d.z < 0 ? -1 : 1};
  else if (d.y < 0) face = {0, -1, 0};
  const PointedThing pointed = PointedThing::node(pos, pos + face);
  const ItemDef& def = s_.world.def_at(pos);
  if (def.on_punch) def.on_punch(pos, *node, &player, pointed);
  // The node's own handler has run by now. The list is copied so that a callback may register
  // another during the loop.
  for (const auto& fn : std::vector<PunchNodeFn>(on_punch_)) fn(pos, *node, &player, pointed);
  return "";
}

// An item's on_use replaces the punch. Pointing at an object without on_use does nothing here, as
// punch_object is the way to hit one.
std::string Actions::use(Player& player, const PointedThing& named) {
  if (auto why = player.action_refusal(); !why.empty()) return why;
  ItemStack stack = player.wielded_item();
  const ItemDef* def = stack.empty() ? nullptr : s_.items.find(stack.name());
  // An item of range 0 points at nothing, whatever the client names.
  const PointedThing pointed = def && def->pointing_range() == 0 ? PointedThing::nothing() : named;
  if (pointed.type == PointedThing::Type::node) {
    if (auto why = check_pointed_node(player, pointed); !why.empty()) return why;
  }
  if (def && def->on_use) {
    // An empty result leaves the wielded slot alone; a returned stack replaces it.
    if (auto result = def->on_use(stack, &player, pointed)) player.set_wielded_item(*result);
    return "";
  }
  if (pointed.type == PointedThing::Type::node) return punch(player, pointed.under);
  return "";
}

std::string Actions::secondary_use(Player& player) {
  if (auto why = player.action_refusal(); !why.empty()) return why;
  ItemStack stack = player.wielded_item();
  const ItemDef* def = stack.empty() ? nullptr : s_.items.find(stack.name());
  // This handler's result has no empty form as on_use has, so the returned stack is always written
  // back.
  if (def && def->on_secondary_use) player.set_wielded_item(def->on_secondary_use(stack, &player, PointedThing::nothing()));
  return "";
}

// Drops the whole wielded stack and keeps what the handler or item_drop returns. An empty hand is
// not an error.
std::string Actions::drop(Player& player) {
  if (auto why = player.action_refusal(); !why.empty()) return why;
  ItemStack stack = player.wielded_item();
  if (stack.empty()) return "";
  const ItemDef* def = s_.items.find(stack.name());
  const Vec3d at = player.pos();
  player.set_wielded_item(def && def->on_drop ? def->on_drop(stack, &player, at) : item_drop(stack, &player, at));
  return "";
}

// Returns what was not dropped: nothing on success, the full stack when no object could be made,
// so the items are not lost.
ItemStack Actions::item_drop(ItemStack stack, ObjectRef* dropper, Vec3d pos) {
  if (stack.empty()) return stack;
  auto* player = dynamic_cast<Player*>(dropper);
  // For a player the given position is ignored and the item starts half a unit before the eyes.
  // Looking along +x it gets velocity (2,2,0); without a player it only hops up with (0,2,0).
  Vec3d at = player ? player->eye_pos() : pos;
  Vec3d dir = player ? player->look_dir() : Vec3d{};
  ObjectPtr item = add_item(s_.objects, at + dir * 0.5, stack);
  if (!item) return stack;
  item->set_velocity(dir * 2.0 + Vec3d{0, 2, 0});
  return {};
}

std::string Actions::punch_object(Player& player, uint64_t id, std::optional<double> time_from_last_punch) {
  if (auto why = player.action_refusal(); !why.empty()) return why;
  ObjectPtr target = s_.objects.get(id);
  // An id can still be found after its object was marked removed, so both are tested.
  if (!target || target->removed()) return "no object " + std::to_string(id);
  if (target.get() == &player) return "a player cannot punch itself";
  // The distance runs to the object's position, with one unit added to the reach: a reach of 4
  // allows up to 5.
  if (player.eye_pos().distance(target->pos()) > reach(player.wielded_item()) + 1.0)
    return "object " + std::to_string(id) + " is too far";
  // An item with a use operation takes the primary action at the object
  // itself (a bucket punches through it); others punch.
  const ItemStack stack = player.wielded_item();
  const ItemDef* def = stack.empty() ? nullptr : s_.items.find(stack.name());
  if (def && def->on_use) {
    if (auto result = def->on_use(stack, &player, PointedThing::object(id))) player.set_wielded_item(*result);
    return "";
  }
  const ToolCapabilities caps = capabilities_of(s_.items, player.wielded_item().name());
  // The punch direction runs from the player to the target at length 1: an offset of (3,0,4)
  // becomes (0.6,0,0.8). When both stand on the same point there is none, which avoids a division
  // by zero.
  Vec3d dir = target->pos() - player.pos();
  double len = dir.length();
  // A caller that gives no time gets the tool's full punch interval.
  s_.objects.punch(*target, &player, time_from_last_punch.value_or(caps.full_punch_interval), &caps,
                   len > 0 ? std::optional<Vec3d>(dir * (1.0 / len)) : std::nullopt);
  return "";
}

// Same tests as punch_object apart from the one for the player itself; the wielded item matters
// only for its reach.
std::string Actions::right_click_object(Player& player, uint64_t id) {
  if (auto why = player.action_refusal(); !why.empty()) return why;
  ObjectPtr target = s_.objects.get(id);
  if (!target || target->removed()) return "no object " + std::to_string(id);
  if (player.eye_pos().distance(target->pos()) > reach(player.wielded_item()) + 1.0)
    return "object " + std::to_string(id) + " is too far";
  s_.objects.right_click(*target, &player);
  return "";
}

} // namespace vk
