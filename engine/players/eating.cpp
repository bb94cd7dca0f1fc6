/*
 * Builds use handlers for food and carries out the meal: healing, taking an item and placing the
 * replacement. A handler made by item_eat calls do_item_eat, which runs whatever routine is set at
 * that moment; by default this is engine_routine, which asks the callbacks first.
 */
#include "engine/players/eating.h"

#include "engine/content/inventory_ops.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"

namespace vk {

Eating::Eating(PlayerManager& players, const ItemRegistry& items, World& world)
    : players_(players), items_(items), world_(world) {
  // The lambda holds this object's address, and so do the handlers from item_eat, so the object
  // must stay in place and outlive them.
  routine_ = [this](std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                    ObjectRef* user, const PointedThing& pointed) {
    return engine_routine(hp_change, replace_with, std::move(stack), user, pointed);
  };
}

EatHandler Eating::item_eat(std::optional<double> hp_change, std::string replace_with) const {
  return [this, hp_change, replace_with](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
    return do_item_eat(hp_change, replace_with, std::move(stack), user, pointed);
  };
}

std::optional<ItemStack> Eating::run_callbacks(std::optional<double> hp_change, const std::string& replace_with,
                                               const ItemStack& stack_after, ObjectRef* user,
                                               const PointedThing& pointed) const {
  for (const auto& fn : callbacks_)
    if (auto result = fn(hp_change, replace_with, stack_after, user, pointed)) return result;
  return std::nullopt;
}

// Heals the food's points and takes one item; the replacement takes the
// place of an emptied stack, else goes to the main list or is dropped.
ItemStack Eating::engine_routine(std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                                 ObjectRef* user, const PointedThing& pointed) const {
  // These cases return the stack untouched; the player check also makes the cast below valid.
  if (!user || !user->is_player() || user->removed() || stack.empty()) return stack;
  auto& player = static_cast<Player&>(*user);
  // A value from a callback replaces the steps below: no healing, no item taken and no
  // replacement.
  if (auto result = run_callbacks(hp_change, replace_with, stack, user, pointed)) return *result;
  // The change is cut to a whole number, so 2.7 heals 2, and no number means 0.
  players_.set_hp(player, player.hp() + static_cast<int>(hp_change.value_or(0)));
  stack.take(1);
  auto replacement = replace_with.empty() ? std::nullopt : parse_item_string(replace_with);
  if (!replacement || replacement->empty()) return stack;
  // A last item turns into its replacement; from a stack of 3, 2 stay and the replacement goes
  // elsewhere.
  if (stack.empty()) return *replacement;
  InventoryList* main = player.inventory().list("main");
  // Without a main list, the whole replacement is dropped at the player's position.
  ItemStack left = main ? add_item(*main, *replacement, items_) : *replacement;
  if (!left.empty()) world_.drop_item(player.pos(), left);
  return stack;
}

} // namespace vk
