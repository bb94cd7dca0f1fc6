#pragma once
// Eating: the handler factory that food items use and the eat callbacks.
// The handler looks the game's current eating routine up at each call, so a
// module that replaces the routine reaches every food, registered before or
// after it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class ItemRegistry;
class ObjectRef;
class PlayerManager;
class World;

// hp change a food passes (nullopt: the handler passed no number), the
// replacement item string ("" for none), the stack, the eater and what it
// pointed at; the result is the stack after eating.
using EatRoutine = std::function<ItemStack(std::optional<double> hp_change, const std::string& replace_with,
                                           ItemStack stack, ObjectRef* user, const PointedThing& pointed)>;
// Run after a meal with the stack after eating; a value ends the routine and
// becomes its result.
using EatCallback = std::function<std::optional<ItemStack>(std::optional<double> hp_change,
                                                           const std::string& replace_with,
                                                           const ItemStack& stack_after, ObjectRef* user,
                                                           const PointedThing& pointed)>;
using EatHandler = std::function<ItemStack(ItemStack stack, ObjectRef* user, const PointedThing& pointed)>;

class Eating {
public:
  Eating(PlayerManager& players, const ItemRegistry& items, World& world);

  // The routine every eat handler calls; starts as the engine's own.
  const EatRoutine& routine() const { return routine_; }
  void set_routine(EatRoutine routine) { routine_ = std::move(routine); }
  ItemStack do_item_eat(std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                        ObjectRef* user, const PointedThing& pointed) const {
    return routine_(hp_change, replace_with, std::move(stack), user, pointed);
  }
  // A use handler for a food of `hp_change` points.
  EatHandler item_eat(std::optional<double> hp_change, std::string replace_with = "") const;

  void register_on_item_eat(EatCallback fn) { callbacks_.push_back(std::move(fn)); }
  const std::vector<EatCallback>& callbacks() const { return callbacks_; }
  // Runs the callbacks in registration order; the first value ends the run.
  std::optional<ItemStack> run_callbacks(std::optional<double> hp_change, const std::string& replace_with,
                                         const ItemStack& stack_after, ObjectRef* user,
                                         const PointedThing& pointed) const;

private:
  ItemStack engine_routine(std::optional<double> hp_change, const std::string& replace_with, ItemStack stack,
                           ObjectRef* user, const PointedThing& pointed) const;

  PlayerManager& players_;
  const ItemRegistry& items_;
  World& world_;
  EatRoutine routine_;
  std::vector<EatCallback> callbacks_;
};

} // namespace vk
