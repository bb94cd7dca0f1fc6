/*
 * Rolls weighted loot tables into item strings and scatters such strings over the slots of an
 * inventory list. For each stack, get_loot draws a number up to the weight total, finds the
 * matching entry and draws its amount and wear. The contents use only the caller's sequence, while
 * fill_inventory shuffles slots with the shared generator, so equal sequences give equal items but
 * not equal places.
 */
#include "mods/vkt_loot/vkt_loot.h"

#include <algorithm>
#include <memory>

#include "engine/content/inventory.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/content/stack_ops.h"
#include "engine/core/log.h"
#include "engine/core/string_warnings.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"

namespace vk {

namespace {

constexpr const char* kSelectFailed = "[vkt_loot] INTERNAL ERROR! Failed to select random loot item!";

// The total and the running sum both use this clamp, so a negative weight cannot make them
// disagree.
int weight_of(const LootEntry& e) { return std::max(e.weight, 0); }

// The entry whose running weight sum first reaches r.
const LootEntry* choose(const LootTable& table, int r) {
  // With weights 3, 0 and 2, r from 1 to 3 picks the first entry and 4 or 5 the third.
  int sum = 0;
  for (const LootEntry& e : table.items) {
    sum += weight_of(e);
    if (weight_of(e) > 0 && sum >= r) return &e;
  }
  return nullptr;
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::string draw_item_string(const LootEntry& e, PseudoRandom& sequence) {
  std::string out = e.itemstring;
  const bool counted = e.amount_min && e.amount_max;
  if (counted) out += " " + std::to_string(sequence.next(*e.amount_min, *e.amount_max));
  // Integer division drops the last digit of both ends: 105 to 199 draws 10 to 19 and yields 100
  // to 190.
  if (e.wear_min && e.wear_max) {
    // The seeded draw takes only narrow ranges, so the wear comes in tens.
    int wear = sequence.next(*e.wear_min / 10, *e.wear_max / 10) * 10;
    // Wear is the third field, so a count must stand before it, as in "name 1 150".
    if (!counted) out += " 1";
    out += " " + std::to_string(wear);
  }
  return out;
}
VK_GCC_STRING_FALSE_POSITIVES_ON

} // namespace

std::vector<std::string> VktLoot::get_loot(const LootTable& table, PseudoRandom& sequence) const {
  int total = 0;
  for (const LootEntry& e : table.items) total += weight_of(e);
  std::vector<std::string> result;
  // An empty table or one without positive weights ends here, before any draw has advanced the
  // sequence.
  if (total < 1) {
    // Outside the limits of the seeded draw: nothing can be chosen.
    api_.log().error(kSelectFailed);
    return result;
  }
  const int stacks = sequence.next(table.stacks_min, table.stacks_max);
  for (int s = 0; s < stacks; ++s) {
    const LootEntry* chosen = choose(table, sequence.next(1, total));
    if (!chosen) {
      api_.log().error(kSelectFailed);
      continue;
    }
    result.push_back(draw_item_string(*chosen, sequence));
  }
  return result;
}

// All tables draw from the same sequence, so changing their order changes the loot.
std::vector<std::string> VktLoot::get_multi_loot(const std::vector<LootTable>& tables, PseudoRandom& sequence) const {
  std::vector<std::string> result;
  for (const LootTable& t : tables) {
    std::vector<std::string> part = get_loot(t, sequence);
    result.insert(result.end(), part.begin(), part.end());
  }
  return result;
}

void VktLoot::fill_inventory(Inventory& inventory, const std::string& list_name,
                             const std::vector<std::string>& items) const {
  InventoryList* list = inventory.list(list_name);
  if (!list || list->size() == 0) return;
  const int size = list->size();
  std::vector<int> remaining(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) remaining[size_t(i)] = i;
  std::vector<int> order;
  // Draws every slot index exactly once. For three slots, picks 1, 0, 0 give the order 1, 0, 2.
  while (!remaining.empty()) {
    const int pick = api_.random().range(0, int(remaining.size()) - 1);
    order.push_back(remaining[size_t(pick)]);
    remaining.erase(remaining.begin() + pick);
  }
  const ItemRegistry& registry = api_.items();
  std::vector<ItemStack> set_aside;
  // Items beyond the number of slots are not placed.
  const size_t placed = std::min(items.size(), size_t(size));
  for (size_t i = 0; i < placed; ++i) {
    ItemStack stack = parse_item_string(items[i]).value_or(ItemStack());
    // The slot meant for this item is passed over, not given to the next one.
    if (stack.empty()) continue;
    ItemStack slot = list->get(order[i]);
    ItemStack left = add_to_stack(slot, stack, registry);
    list->set(order[i], slot);
    // Leftovers wait until each item has had its own slot, so they cannot take one still to be
    // filled.
    if (!left.empty()) set_aside.push_back(left);
  }
  for (const ItemStack& rest : set_aside) add_item(*list, rest, registry);
}

void load_vkt_loot(Api& api) { api.modules().set_table("vkt_loot", std::make_shared<VktLoot>(api)); }

} // namespace vk
