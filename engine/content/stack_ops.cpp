/*
 * Merges item stacks within the registry's stack maximum and picks the description to show; the
 * room test is a trial merge.
 */
#include "engine/content/stack_ops.h"

#include "engine/content/registry.h"

namespace vk {

ItemStack add_to_stack(ItemStack& into, ItemStack item, const ItemRegistry& items) {
  if (item.empty()) return {};
  int max = items.stack_max(item.name());
  if (into.empty()) {
    into = item.take(max);
    return item;
  }
  if (!into.same_item(item)) return item;
  int room = max - into.count();
  // A stack already above the maximum makes the room negative.
  if (room <= 0) return item;
  // With 90 in the stack, 20 coming and a maximum of 99, 9 move and 11 are left over.
  int moved = item.count() < room ? item.count() : room;
  into.set_count(into.count() + moved);
  item.set_count(item.count() - moved);
  return item;
}

bool stack_has_room(const ItemStack& into, const ItemStack& item, const ItemRegistry& items) {
  // Merging into a copy leaves the caller's stack as it was.
  ItemStack copy = into;
  return add_to_stack(copy, item, items).empty();
}

std::string shown_description(const ItemStack& stack, const ItemRegistry& items) {
  std::string own = stack.get_meta("description");
  if (!own.empty()) return own;
  const ItemDef* def = items.find(stack.name());
  if (def && !def->description.empty()) return def->description;
  return stack.name();
}

} // namespace vk
