/*
 * Gives bounds-checked access to the slots of a list and lookup of lists by name within an
 * inventory. Slots are read as copies, so a changed stack must be written back with set.
 */
#include "engine/content/inventory.h"

namespace vk {

ItemStack InventoryList::get(int index) const {
  if (index < 0 || index >= size()) return {};
  return stacks_[size_t(index)];
}

bool InventoryList::set(int index, ItemStack stack) {
  if (index < 0 || index >= size()) return false;
  stacks_[size_t(index)] = std::move(stack);
  return true;
}

bool InventoryList::is_empty() const {
  for (const auto& s : stacks_)
    if (!s.empty()) return false;
  return true;
}

// The pointer stays valid while other lists are added, but not once this list is removed.
InventoryList* Inventory::list(const std::string& name) {
  auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : &it->second;
}

const InventoryList* Inventory::list(const std::string& name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : &it->second;
}

InventoryList& Inventory::set_size(const std::string& name, int size) {
  InventoryList& l = lists_[name];
  l.set_size(size);
  return l;
}

bool Inventory::is_empty() const {
  // An inventory without lists, or with only empty slots, counts as empty.
  for (const auto& [n, l] : lists_)
    if (!l.is_empty()) return false;
  return true;
}

} // namespace vk
