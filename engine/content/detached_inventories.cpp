/*
 * Owns inventories in a map by name and hands out plain references and pointers to them. These
 * stay valid until the same name is created again or removed.
 */
#include "engine/content/detached_inventories.h"

namespace vk {

DetachedInventory& DetachedInventories::create(const std::string& name, InventoryGuards guards,
                                               const std::string& owner) {
  auto inv = std::make_unique<DetachedInventory>();
  inv->name = name;
  inv->owner = owner;
  inv->guards = std::move(guards);
  // Taken before the move below, which leaves `inv` null.
  DetachedInventory& ref = *inv;
  by_name_[name] = std::move(inv);
  return ref;
}

DetachedInventory* DetachedInventories::find(const std::string& name) {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

bool DetachedInventories::usable_by(const std::string& name, const std::string& player) const {
  auto it = by_name_.find(name);
  // An unknown name is usable by nobody, unlike an inventory without an owner.
  if (it == by_name_.end()) return false;
  return it->second->owner.empty() || it->second->owner == player;
}

} // namespace vk
