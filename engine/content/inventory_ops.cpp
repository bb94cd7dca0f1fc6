/*
 * Adds, counts and removes items across the slots of one list. A stack may be spread over several
 * slots in either direction, and whatever could not be placed is returned to the caller.
 */
#include "engine/content/inventory_ops.h"

#include "engine/content/stack_ops.h"

namespace vk {

ItemStack add_item(InventoryList& list, ItemStack stack, const ItemRegistry& items) {
  auto& slots = list.stacks();
  for (auto& slot : slots) {
    if (stack.empty()) return stack;
    if (!slot.empty()) stack = add_to_stack(slot, std::move(stack), items);
  }
  // The second pass opens new slots only for what the first left over: with a maximum of 99, 150
  // items fill one empty slot with 99 and the next with 51.
  for (auto& slot : slots) {
    if (stack.empty()) return stack;
    if (slot.empty()) stack = add_to_stack(slot, std::move(stack), items);
  }
  return stack;
}

bool room_for_item(const InventoryList& list, const ItemStack& stack, const ItemRegistry& items) {
  // Tried on a copy, so the answer follows the same rules as add_item and the list stays
  // unchanged.
  InventoryList copy = list;
  return add_item(copy, stack, items).empty();
}

bool contains_item(const InventoryList& list, const ItemStack& stack, bool match_meta) {
  if (stack.empty()) return true;
  int found = 0;
  for (const auto& slot : list.stacks()) {
    if (slot.name() != stack.name()) continue;
    if (match_meta && !slot.same_item(stack)) continue;
    found += slot.count();
    if (found >= stack.count()) return true;
  }
  return false;
}

ItemStack remove_item(InventoryList& list, const ItemStack& stack) {
  ItemStack removed;
  int wanted = stack.count();
  auto& slots = list.stacks();
  // Wanting 5 from slots holding 4 and 3 takes 3 from the last, then 2 from the first.
  for (auto it = slots.rbegin(); it != slots.rend() && wanted > 0; ++it) {
    if (it->empty() || it->name() != stack.name()) continue;
    ItemStack part = it->take(wanted);
    wanted -= part.count();
    if (removed.empty()) removed = part;
    else removed.set_count(removed.count() + part.count());
  }
  return removed;
}

} // namespace vk
