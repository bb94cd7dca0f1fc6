#pragma once
// The guards and reports of a node's inventory, taken from its definition's
// inventory operations, in the shape the guarded move uses.
#include "engine/content/inventory_guards.h"
#include "engine/content/item_def.h"

namespace vk {

// `def` must outlive the answer (registered definitions do).
InventoryGuards node_inventory_guards(const ItemDef& def, Pos pos);

} // namespace vk
