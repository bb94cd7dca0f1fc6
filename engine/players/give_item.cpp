/*
 * Fills a list in place from a working copy of the stack, with stack_max_of() capping each slot,
 * and answers the remainder.
 */
#include "engine/players/give_item.h"

#include <algorithm>

#include "engine/content/registry.h"

namespace vk {

// A tool gives 1 whatever its stack_max says; an unknown item, or a stack_max of 0 or less, gives
// 99.
int stack_max_of(const ItemRegistry& items, const ItemStack& stack) {
  const ItemDef* def = items.find(stack.name());
  if (!def) return 99;
  if (def->type == ItemType::tool) return 1;
  return def->stack_max > 0 ? def->stack_max : 99;
}

ItemStack add_to_list(InventoryList& list, ItemStack stack, const ItemRegistry& items) {
  if (stack.empty()) return stack;
  int max = stack_max_of(items, stack);
  for (int pass = 0; pass < 2 && !stack.empty(); ++pass) {
    for (auto& slot : list.stacks()) {
      if (stack.empty()) break;
      bool fits = pass == 0 ? (!slot.empty() && slot.same_item(stack)) : slot.empty();
      if (!fits) continue;
      int have = slot.empty() ? 0 : slot.count();
      // With a maximum of 99, a slot of 90 takes 9 from a stack of 20 and 11 move on. A slot at or
      // over the maximum is skipped.
      int moved = std::min(stack.count(), max - have);
      if (moved <= 0) continue;
      if (slot.empty()) {
        slot = stack;
        slot.set_count(moved);
      } else {
        slot.set_count(have + moved);
      }
      stack.set_count(stack.count() - moved);
    }
  }
  return stack;
}

} // namespace vk
