// The game-wide eating routine: right-click precedence, the meal gate, the
// full-bar rule, the meal itself and the eat callbacks.
#include <algorithm>
#include <cmath>

#include "engine/content/inventory_ops.h"
#include "engine/content/item_def.h"
#include "engine/content/registry.h"
#include "engine/content/stack_ops.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/hudbars/hb.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"

namespace vk {

namespace {

// Sounds and crumbs start this far above the player's position, near the mouth rather than at the
// feet.
constexpr double kEyeHeight = 1.5;
constexpr double kHearingDistance = 12;
// The rating in the food group that marks a drink; meal_effects compares for exactly this value.
constexpr int kDrink = 3;

} // namespace

// The setting is read again at each call, so a change takes effect at the next meal.
bool VktHunger::creative() const { return api_.settings().get_bool("creative_mode", false); }

int64_t VktHunger::wall_second() const { return static_cast<int64_t>(std::floor(api_.clock().wall_time())); }

// The stages run in a fixed order: the pointed node's right-click, the time gate, the full-bar
// rule, the meal, then the callbacks. A refusal at any stage returns the stack uneaten. A user
// that is not a player gets the stack back at once.
ItemStack VktHunger::eating_routine(std::optional<double> hp_change, const std::string& replace_with,
                                    ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
  Player* eater = as_player(user);
  if (!eater) return stack;
  Player& player = *eater;

  // Sneaking skips the node's action, so a player can eat while pointing at a chest or a door.
  if (pointed.type == PointedThing::Type::node && !player.controls().sneak) {
    if (auto node = api_.world().get_node_or_nothing(pointed.under)) {
      const ItemDef* def = api_.items().find(node->name);
      if (def && def->on_rightclick) return def->on_rightclick(pointed.under, *node, user, stack, pointed);
    }
  }

  const ItemDef* def = api_.items().find(stack.name());
  const std::string& name = player.player_name();
  // Creative mode and foods rated 1 in no_eat_delay skip the waiting time, but the full-bar rule
  // below is tested separately.
  bool lifted = creative() || (def && def->group("no_eat_delay") == 1);
  auto last = last_eat.find(name);
  int64_t now = wall_second();
  // A clock set back below the last meal opens the gate rather than
  // blocking every meal until it catches up.
  bool gate_open = lifted || last == last_eat.end() || last->second < 0 || now >= last->second + 2 ||
                   now < last->second;
  if (!gate_open) return stack;
  // The test of active is needed: with hunger switched off get_hunger reports HUNGER_MAX, and the
  // last comparison alone would refuse each meal.
  bool may_eat = creative() || !active || (def && def->group("can_eat_when_full") == 1) ||
                 get_hunger(&player) < HUNGER_MAX;
  if (!may_eat) return stack;

  stack = eat(hp_change, replace_with, std::move(stack), user, pointed);
  // The callbacks see the stack after the meal. If one gives a result, that stack is returned at
  // once and the meal time is not recorded.
  if (auto result = api_.eating().run_callbacks(hp_change, replace_with, stack, user, pointed)) return *result;
  last_eat[name] = wall_second();
  return stack;
}

// A registered food wins over the arguments: its record replaces both hp_change and replace_with.
// For other items a record is made from the arguments, with 1 point when no number was passed.
ItemStack VktHunger::eat(std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                         ObjectRef* user, const PointedThing& pointed) {
  auto it = registered_foods.find(stack.name());
  FoodRecord food;
  if (it != registered_foods.end()) {
    food = it->second;
  } else {
    if (!hp_change)
      api_.log().error("[vkt_hunger] The use handler of " + stack.name() +
                       " is defined wrongly: it passes no number of hunger points.");
    // Despite its name, this field holds hunger points: meal adds it to hunger, and takes the
    // saturation from the item's _vkt_saturation field.
    food.saturation = hp_change.value_or(1);
    food.replace = replace_with;
  }
  return item_eat(food)(std::move(stack), user, pointed);
}

// The handler keeps its own copy of the record, so the caller's may go away, but it also keeps
// this, so it must not outlive the VktHunger object.
EatHandler VktHunger::item_eat(const FoodRecord& food) {
  return [this, food](ItemStack stack, ObjectRef* user, const PointedThing&) { return meal(food, std::move(stack), user); };
}

void VktHunger::meal_effects(Player& player, const ItemStack& stack, double points) {
  const ItemDef* def = api_.items().find(stack.name());
  Vec3d pos = player.pos() + Vec3d{0, kEyeHeight, 0};
  SoundParams where;
  where.pos = pos;
  where.max_hear_distance = kHearingDistance;
  // Varies the pitch between 0.95 and 1.05, so that repeated bites do not sound the same.
  double pitch = 1 + random_.range(-10, 10) * 0.005;
  // Drinks have their own sound and leave here, before any crumbs are made.
  if (def && def->group("food") == kDrink) {
    api_.effects().sound_play({"survival_thirst_drink", 1.0, pitch}, where);
    return;
  }
  bool particles = !def || def->field<bool>("_food_particles", true);
  std::string texture = def ? (!def->inventory_image.empty() ? def->inventory_image : def->wield_image) : "";
  if (particles && !texture.empty()) {
    ParticleSpawnerDef s;
    // Two crumbs for each point, within limits: 2 points give 4 and are raised to 8, 6 points give
    // 12, and 20 points give 40 and are cut to 25.
    s.amount = std::clamp(static_cast<int>(points * 2), 8, 25);
    s.time = 0.1;
    s.minpos = s.maxpos = pos;
    s.minvel = player.velocity() + Vec3d{-1, 1, -1};
    s.maxvel = player.velocity() + Vec3d{1, 2, 1};
    s.minacc = {0, -5, 0};
    s.maxacc = {0, -9, 0};
    s.minexptime = s.maxexptime = 1;
    s.minsize = 1;
    s.maxsize = 2;
    s.collisiondetection = true;
    s.vertical = false;
    s.texture = texture;
    api_.effects().add_particlespawner(s);
  }
  api_.effects().sound_play({"vkt_hunger_bite", 1.0, pitch}, where);
}

// Takes the item first, then plays the effects, changes the values, starts any poison and last
// hands out the replacement. Effects and replacement do not depend on active; hunger, saturation
// and poison do.
ItemStack VktHunger::meal(const FoodRecord& food, ItemStack stack, ObjectRef* user) {
  Player* eater = as_player(user);
  if (!eater) return stack;
  Player& player = *eater;
  bool is_creative = creative();
  // Copied before an item is taken, so the effects and the saturation can still be looked up by
  // name when that was the last one.
  ItemStack eaten = stack;
  if (!is_creative) stack.take(1);
  meal_effects(player, eaten, food.saturation);

  if (active) {
    const ItemDef* def = api_.items().find(eaten.name());
    double hunger = get_hunger(&player);
    double item_saturation = def ? def->field<double>("_vkt_saturation", 0) : 0;
    // Saturation is capped by the hunger before this meal. With hunger 10, saturation 5 and an
    // item worth 6, the sum 11 is cut to 10, even if the meal then lifts hunger to 16. The bars
    // are redrawn once, further down.
    set_saturation(&player, std::min(get_saturation(&player) + item_saturation, hunger), false);
    if (hunger < HUNGER_MAX) {
      hunger = std::clamp(hunger + food.saturation, 0.0, HUNGER_MAX);
      set_hunger(&player, hunger, false);
    }
    if (hb_) hb_->change_hudbar(&player, "hunger", hunger);
    update_saturation_hud(&player, get_saturation(&player), hunger);

    if (food.poisontime) {
      // A food with a poison time but no chance poisons each time; otherwise the draw has to fall
      // below the chance.
      bool poisons = !food.poisonchance || random_.range(0, 100) < *food.poisonchance;
      if (poisons) start_poison(player, food);
    }
  }

  // Creative mode keeps the food, so handing out a replacement as well would create items from
  // nothing.
  if (!is_creative && !food.replace.empty()) {
    if (auto replacement = parse_item_string(food.replace); replacement && !replacement->empty()) {
      ItemStack left = add_to_stack(stack, *replacement, api_.items());
      // The eaten stack still holds other items: the replacement goes to the
      // main list instead, or falls at the player's feet.
      if (!left.empty())
        if (InventoryList* main = player.inventory().list("main")) left = add_item(*main, left, api_.items());
      if (!left.empty()) api_.world().drop_item(player.pos(), left);
    }
  }
  return stack;
}

} // namespace vk
