#pragma once
// The guards and reports of an inventory, and the guarded move of items
// between two inventories (or inside one). Node inventories, free inventories
// and player inventories all hand their own guards in this one shape.
#include <functional>
#include <string>

#include "engine/content/inventory.h"

namespace vk {

class ObjectRef;
class ItemRegistry;

// Each guard answers how many items it allows: 0 refuses, and an absent
// guard allows the whole count. A take guard may answer -1: the taker gets
// the stack and the slot keeps it (an endless source). A put or move guard
// answering -1 allows the whole count.
struct InventoryGuards {
  std::function<int(const std::string& from_list, int from_index, const std::string& to_list, int to_index,
                    int count, ObjectRef* player)> allow_move;
  std::function<int(const std::string& list, int index, const ItemStack& stack, ObjectRef* player)> allow_put,
      allow_take;
  // Reports, after the change.
  std::function<void(const std::string& from_list, int from_index, const std::string& to_list, int to_index,
                     int count, ObjectRef* player)> on_move;
  std::function<void(const std::string& list, int index, const ItemStack& stack, ObjectRef* player)> on_put,
      on_take;
};

// An inventory as a move sees it. Two sides with the same inventory pointer
// are one inventory: the move guard and report apply instead of take/put.
struct GuardedInventory {
  Inventory* inventory = nullptr;
  const InventoryGuards* guards = nullptr; // nullptr: no guards
};

struct InventoryMove {
  std::string from_list;
  int from_index = 0; // 0-based
  std::string to_list;
  int to_index = 0;
  int count = 0; // 0 or less: the whole source stack
};

struct MoveOutcome {
  int moved = 0;     // items that arrived at the destination
  bool swapped = false;
  std::string error; // why nothing moved ("" when something did)
};

// Moves items as a player's inventory action does: the guards limit the
// count, stacks merge up to their maximum, a whole stack moved onto a
// different item swaps the two when the guards of both directions allow it,
// and the reports run afterwards (put before take).
MoveOutcome move_items(GuardedInventory from, GuardedInventory to, const InventoryMove& move, ObjectRef* player,
                       const ItemRegistry& items);

} // namespace vk
