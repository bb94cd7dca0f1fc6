/*
 * Turns holding and releasing the place control into drawing and shooting a bow. The first hold
 * swaps the wielded bow for a stage item, slows the player and records start time and slot in
 * `drawing`; later holds advance the stage, and release works out the shot from the elapsed time.
 * Each way out of a drawing goes through reset_bow_state, which clears the record and the
 * slowdown. The callbacks hold a reference to the VktBows, so it must outlive them.
 */
#include "mods/vkt_bows/bow.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/players/input_events.h"
#include "engine/players/player_manager.h"
#include "engine/players/player_physics.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_bows/vkt_bows_table.h"

namespace vk {

namespace {

const char* const kStages[] = {"vkt_bows:bow_0", "vkt_bows:bow_1", "vkt_bows:bow_2"};
constexpr double kWearPerShot = 65535.0 / VktBows::BOW_DURABILITY; // 170 whole points

struct Shot {
  double speed;
  int damage;
};

// Speed and damage of an arrow shot after `charge` microseconds of drawing.
Shot shot_for_charge(VktBows& bows, uint64_t charge) {
  // The cap makes a longer draw count as exactly full, so the equality test below catches it and
  // the ratio further down stays under 1.
  charge = std::min(charge, VktBows::BOW_CHARGE_TIME_FULL);
  if (charge == VktBows::BOW_CHARGE_TIME_FULL)
    return {VktBows::BOW_MAX_SPEED, bows.api.random().range(1, 5) == 1 ? 10 : 9};
  // Half a second gives ratio 0.5: speed 26 * 0.5 = 13 and damage floor(4.5) = 4. A charge of 0
  // falls back to the minimums, speed 4 and damage 1. Short of full charge the damage tops out at
  // 8, since 9 * ratio stays below 9.
  const double ratio = double(charge) / double(VktBows::BOW_CHARGE_TIME_FULL);
  return {std::max(4.0, VktBows::BOW_MAX_SPEED * ratio), std::max(1, int(std::floor(9 * ratio)))};
}

// The first arrow stack of the main list in slot order; its index, or -1.
int arrow_slot(VktBows& bows, const InventoryList& main) {
  for (int i = 0; i < main.size(); ++i) {
    const ItemStack stack = main.get(i);
    // An item without a definition is skipped like an empty slot, so a leftover of an unregistered
    // item can't be shot.
    const ItemDef* def = stack.empty() ? nullptr : bows.api.items().find(stack.name());
    if (def && group_rating(def->groups, "ammo_bow") != 0) return i;
  }
  return -1;
}

// Shoots one arrow of the player's (none taken in creative mode); false when none flew.
bool player_shoot_arrow(VktBows& bows, Player& player, Shot shot) {
  std::string item = VktBows::kArrow;
  if (!bows.creative()) {
    InventoryList* main = player.inventory().list("main");
    const int slot = main ? arrow_slot(bows, *main) : -1;
    if (slot < 0) return false;
    // This is a local stack, so the shortened one has to be written back or the arrow would stay
    // in the inventory. The name of the taken item then picks the entity in shoot_arrow.
    ItemStack stack = main->get(slot);
    item = stack.take(1).name();
    main->set(slot, stack);
  }
  ObjectPtr shooter = player.shared_from_this();
  return bows.shoot_arrow(item, player.pos() + Vec3d{0, 1.5, 0}, player.look_dir(), player.yaw(), shooter,
                          shot.speed, shot.damage) != nullptr;
}

bool main_holds_arrow(const Player& player) {
  const InventoryList* main = player.inventory().list("main");
  return main && contains_item(*main, ItemStack(VktBows::kArrow));
}

void on_hold(VktBows& bows, Player& player) {
  const std::string name = player.player_name();
  ItemStack wielded = player.wielded_item();
  auto draw = bows.drawing.find(name);
  if (draw == bows.drawing.end()) {
    // Only the plain bow can begin a drawing. A stage item without a record is turned back into
    // the plain bow here, and the next hold can then start afresh.
    if (wielded.name() != VktBows::kBow || !(bows.creative() || main_holds_arrow(player))) {
      bows.reset_bow_state(player, true);
      return;
    }
    wielded.set_name(kStages[0]);
    player.set_wielded_item(wielded);
    bows.api.player_physics().add_factor(player, "speed", VktBows::kSpeedFactor, bows.PLAYER_USE_BOW_SPEED);
    bows.drawing[name] = {bows.api.clock().monotonic_us(), player.wield_index()};
    return;
  }
  // Without this check a player could switch to another hotbar slot and carry the old start time
  // over to a second bow.
  if (player.wield_index() != draw->second.bow_index) {
    bows.reset_bow_state(player, true);
    return;
  }
  const uint64_t drawn = bows.api.clock().monotonic_us() - draw->second.bow_load;
  // At most one stage is gained per call: if the next hold comes only after 1.2 s, bow_0 becomes
  // bow_1 now and bow_2 on the call after. The shot isn't affected, as on_release measures the
  // time itself.
  if (wielded.name() == kStages[0] && drawn >= VktBows::BOW_CHARGE_TIME_HALF)
    wielded.set_name(kStages[1]);
  else if (wielded.name() == kStages[1] && drawn >= VktBows::BOW_CHARGE_TIME_FULL)
    wielded.set_name(kStages[2]);
  player.set_wielded_item(wielded);
}

void on_release(VktBows& bows, Player& player) {
  ItemStack wielded = player.wielded_item();
  if (!VktBows::is_drawing_stage(wielded.name())) return;
  // Without a record the charge stays 0, which still shoots, at speed 4 and damage 1.
  uint64_t charge = 0;
  auto draw = bows.drawing.find(player.player_name());
  if (draw != bows.drawing.end())
    charge = bows.api.clock().monotonic_us() - draw->second.bow_load;
  else
    bows.api.log().warning("[vkt_bows] Player " + player.player_name() + " fires arrow with non-numeric bow_load!");
  const bool shot = player_shoot_arrow(bows, player, shot_for_charge(bows, charge));
  wielded.set_name(VktBows::kBow);
  // A release that launches nothing, for instance for lack of arrows, costs no wear.
  if (shot && !bows.creative()) wielded.add_wear(kWearPerShot);
  player.set_wielded_item(wielded);
  // Has to follow the reading of the charge, because it erases the record that holds the start
  // time.
  bows.reset_bow_state(player, true);
}

const char* const kBowLongdesc =
    "Bows are ranged weapons to shoot arrows at your foes. The speed and damage of the arrow increase the "
    "longer you charge. The regular damage of the arrow is between 1 and 9. At full charge, there's also a "
    "20% chance of a critical hit dealing 10 damage instead.";
const char* const kBowUsage =
    "To use the bow, you first need to have at least one arrow anywhere in your inventory (unless in "
    "Creative Mode). Hold down the right mouse button to charge, release to shoot.";

} // namespace

void register_bow_items(VktBows& bows) {
  ItemRegistry& items = bows.api.items();
  ItemDef bow;
  bow.name = VktBows::kBow;
  bow.description = bows.S("Bow");
  bow.custom["_doc_items_longdesc"] = bows.S(kBowLongdesc);
  bow.custom["_doc_items_usagehelp"] = bows.S(kBowUsage);
  bow.custom["_doc_items_durability"] = VktBows::BOW_DURABILITY;
  bow.inventory_image = "vkt_bows_bow.png";
  bow.stack_max = 1;
  bow.range = 1;
  bow.groups = {{"weapon", 1}, {"weapon_ranged", 1}};
  // Using it does nothing: it neither digs nor strikes.
  bow.on_use = [](ItemStack, ObjectRef*, const PointedThing&) { return std::optional<ItemStack>(); };
  items.register_tool(std::move(bow));

  for (int stage = 0; stage < 3; ++stage) {
    ItemDef def;
    def.name = kStages[stage];
    def.description = bows.S("Bow");
    def.custom["_doc_items_create_entry"] = false;
    def.inventory_image = "vkt_bows_bow_" + std::to_string(stage) + ".png";
    def.stack_max = 1;
    def.range = 0;
    def.groups = {{"not_in_creative_inventory", 1}, {"not_in_craft_guide", 1}};
    // Drawing never acts on the pointed node.
    def.on_place = [](ItemStack stack, ObjectRef*, const PointedThing&) { return stack; };
    // The dropped stack is renamed here, so the reset leaves the main list alone and clears just
    // the record and the slowdown. A dropper that isn't a Player skips the reset.
    def.on_drop = [&bows](ItemStack stack, ObjectRef* dropper, Vec3d pos) {
      if (auto* player = dynamic_cast<Player*>(dropper)) bows.reset_bow_state(*player, false);
      stack.set_name(VktBows::kBow);
      bows.api.actions().item_drop(stack, dropper, pos);
      return ItemStack();
    };
    items.register_tool(std::move(def));
  }
}

void register_bow_callbacks(VktBows& bows) {
  InputEvents& input = bows.api.input_events();
  input.register_on_hold([&bows](Player& p, const std::string& control, double) {
    if (control == "place") on_hold(bows, p);
  });
  input.register_on_release([&bows](Player& p, const std::string& control, double) {
    if (control == "place") on_release(bows, p);
  });
  PlayerManager& players = bows.api.players();
  bows.api.server().register_step([&bows](double) {
    for (const PlayerPtr& p : bows.api.players().connected()) {
      auto draw = bows.drawing.find(p->player_name());
      if (draw == bows.drawing.end()) continue;
      // Ends a drawing when the player changes slot or the bow leaves the hand, even if no hold or
      // release is reported. The reset erases the entry `draw` points to, so the iterator mustn't
      // be used after it.
      if (!VktBows::is_drawing_stage(p->wielded_item().name()) || p->wield_index() != draw->second.bow_index)
        bows.reset_bow_state(*p, true);
    }
  });
  // A speed factor kept from a session that ended while drawing goes too.
  players.register_on_joinplayer([&bows](Player& p) { bows.reset_bow_state(p, true); });
  players.register_on_leaveplayer([&bows](Player& p, bool) { bows.reset_bow_state(p, true); });
}

void VktBows::reset_bows(Player& p) {
  InventoryList* main = p.inventory().list("main");
  if (!main) return;
  for (int i = 0; i < main->size(); ++i) {
    ItemStack stack = main->get(i);
    if (!is_drawing_stage(stack.name())) continue;
    stack.set_name(kBow);
    main->set(i, stack);
  }
}

void VktBows::reset_bow_state(Player& p, bool with_bows) {
  // Also reached for players who aren't drawing, such as on joining; erase then finds no entry and
  // does nothing.
  drawing.erase(p.player_name());
  api.player_physics().remove_factor(p, "speed", kSpeedFactor);
  if (with_bows) reset_bows(p);
}

bool VktBows::is_drawing_stage(const std::string& item) {
  return std::find(std::begin(kStages), std::end(kStages), item) != std::end(kStages);
}

bool VktBows::creative() const { return api.settings().get_bool("creative_mode", false); }

} // namespace vk
