// The extended flint and steel and the fire charge: the pointed node's
// right-click and `_on_ignite` come first, then an ordinary fire in front of
// the clicked face.
#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/fire/fire_sound.h"
#include "mods/vkt_fire/vkt_fire_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// 65 uses at 1008 points add up to 65520, just short of 65535.
constexpr double kWearPerUse = 65535.0 / 65; // 1008 whole points
constexpr const char* kBreakSound = "default_tool_breaks";

// What both items do before their own cost: nullopt when they go on to
// strike, else the stack to hand back (a right-click ran, or protection refused).
std::optional<ItemStack> before_striking(VktFire& fire, ItemStack& stack, ObjectRef* user, const PointedThing& pointed) {
  // Pointing at anything but a node hands the stack back unchanged, so it costs nothing.
  if (pointed.type != PointedThing::Type::node) return stack;
  World& world = fire.api.world();
  const Node node = world.get_node(pointed.under);
  const ItemDef* def = fire.api.items().find(node.name);
  // A sneaking user skips the node's right-click and can strike a node that has one. Without a
  // user there is nobody to pass on, so the right-click is skipped too.
  if (user && !placer_sneaks(user) && def && def->on_rightclick)
    return def->on_rightclick(pointed.under, node, user, stack, pointed);
  // Users that are not players, and a missing user, are checked under the empty name.
  const std::string name = user && user->is_player() ? user->player_name() : "";
  // This guards the clicked node, which on_ignite may change. The cell in front of the face is
  // checked separately in set_fire.
  if (world.is_protected(pointed.under, name)) {
    world.record_protection_violation(pointed.under, name);
    return stack;
  }
  return std::nullopt;
}

// A node whose on_ignite answers true has dealt with the strike, and no fire is set. If it has no
// handler or the handler answers false, the fire goes in front of the face. Nothing is reported
// back, so the callers' cost does not depend on the outcome.
void strike(VktFire& fire, ObjectRef* user, const PointedThing& pointed) {
  const ItemDef* def = fire.api.items().find(fire.api.world().get_node(pointed.under).name);
  if (def && def->on_ignite && def->on_ignite(user, pointed)) return;
  fire.set_fire(pointed, user);
}

// Asked anew on each use, unlike VktFireSettings, which is read once at load.
bool creative_world(VktFire& fire) { return fire.api.settings().get_bool("creative_mode", false); }

ItemStack flint_and_steel_place(VktFire& fire, ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
  // A value here ends the use before any sound, strike or wear; the returned stack may be one that
  // a right-click handler changed.
  if (auto done = before_striking(fire, stack, user, pointed)) return *done;
  play_fire_sound(fire.api, "fire_flint_and_steel", 0.5, to_real(pointed.above), 8);
  strike(fire, user, pointed);
  // In creative mode the test stops before add_wear, so the tool takes no wear. The break sound
  // comes from the user, or from the struck cell when there is no user.
  if (!creative_world(fire) && stack.add_wear(kWearPerUse))
    play_fire_sound(fire.api, kBreakSound, 0.5, user ? user->pos() : to_real(pointed.above), 32);
  return stack;
}

// Same order as the flint and steel, but the cost is one item and no strike sound is played here.
ItemStack fire_charge_place(VktFire& fire, ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
  if (auto done = before_striking(fire, stack, user, pointed)) return *done;
  strike(fire, user, pointed);
  if (!creative_world(fire)) stack.take(1);
  return stack;
}

} // namespace

void register_vkt_fire_items(VktFire& fire) {
  const Translator& S = fire.S;
  ItemRegistry& items = fire.api.items();

  ItemDef flint;
  flint.name = "vkt_fire:flint_and_steel";
  flint.description = S("Flint and Steel");
  flint.custom["_doc_items_longdesc"] =
      S("Flint and steel strikes sparks: it lights a fire in the air in front of the block face you use it on, "
        "or sets the block itself alight. Some blocks react to it in their own way.");
  flint.custom["_doc_items_usagehelp"] =
      S("Place it on a block face to light a fire in front of it. It wears a little with every use.");
  // The same name that flint_and_steel_place plays itself when the wear breaks the tool.
  flint.custom["sound_breaks"] = kBreakSound;
  flint.inventory_image = "vkt_fire_flint_and_steel.png";
  // Wear belongs to the whole stack, so a stack may hold just one tool.
  flint.stack_max = 1;
  flint.groups = {{"tool", 1}};
  flint.liquids_pointable = false;
  // The stack is moved in by value and what is left of it is returned. The captured fire must
  // outlive the registered item.
  flint.on_place = [&fire](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return flint_and_steel_place(fire, std::move(stack), user, pointed);
  };
  items.register_tool(std::move(flint));

  ItemDef charge;
  charge.name = "vkt_fire:fire_charge";
  charge.description = S("Fire Charge");
  charge.custom["_doc_items_longdesc"] =
      S("A fire charge is a projectile that dispensers shoot, and it can also light a fire directly. Each "
        "fire it lights uses it up.");
  charge.custom["_doc_items_usagehelp"] =
      S("Place it on a block face to light a fire in front of it, or to set the block alight; one fire charge "
        "is used up.");
  charge.inventory_image = "vkt_fire_fire_charge.png";
  charge.stack_max = 64;
  charge.liquids_pointable = false;
  charge.on_place = [&fire](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return fire_charge_place(fire, std::move(stack), user, pointed);
  };
  items.register_craftitem(std::move(charge));

  fire.api.crafts().add(
      CraftRecipe::shapeless("vkt_fire:flint_and_steel", {"vkt_core:iron_ingot", "vkt_core:flint"}));
  // The trailing 3 is the yield: one of each ingredient makes three charges, in any arrangement.
  fire.api.crafts().add(CraftRecipe::shapeless(
      "vkt_fire:fire_charge 3", {"vkt_mobitems:blaze_powder", "group:coal", "vkt_mobitems:gunpowder"}));
}

} // namespace vk
