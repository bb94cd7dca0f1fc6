#pragma once
// Free (detached) inventories: inventories kept by name, not tied to a node
// or a player, with an optional owner (only that player may use it) and
// their own guards.
#include <map>
#include <memory>
#include <string>

#include "engine/content/inventory_guards.h"

namespace vk {

struct DetachedInventory {
  std::string name;
  std::string owner; // "" : open to every player
  Inventory inventory;
  InventoryGuards guards;
  GuardedInventory guarded() { return {&inventory, &guards}; }
};

class DetachedInventories {
public:
  // Creates the inventory, replacing one of the same name (and its contents).
  DetachedInventory& create(const std::string& name, InventoryGuards guards = {}, const std::string& owner = "");
  DetachedInventory* find(const std::string& name);
  bool remove(const std::string& name) { return by_name_.erase(name) != 0; }
  // Whether `player` may see and use it (owner rule).
  bool usable_by(const std::string& name, const std::string& player) const;

private:
  // Held by pointer so that references survive later creations.
  std::map<std::string, std::unique_ptr<DetachedInventory>> by_name_;
};

} // namespace vk
