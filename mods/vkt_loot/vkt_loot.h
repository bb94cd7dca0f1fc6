#pragma once
// Weighted loot tables (global table "vkt_loot"): stacks drawn from a seeded
// sequence the caller hands in, so one sequence state gives one loot, and
// put into an inventory list in an order from the shared generator.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace vk {

class Api;
class Inventory;

struct LootEntry {
  std::string itemstring; // "" stands for nothing
  // Ranges are used only when both ends are given.
  std::optional<int> amount_min, amount_max;
  std::optional<int> wear_min, wear_max;
  int weight = 1; // 0 or below is never chosen
};

struct LootTable {
  int stacks_min = 1, stacks_max = 1;
  std::vector<LootEntry> items;
};

class VktLoot {
public:
  explicit VktLoot(Api& api) : api_(api) {}

  // Item strings "name", "name count" or "name count wear", drawn in the
  // order: stack count, then per stack weight, amount, wear.
  std::vector<std::string> get_loot(const LootTable& table, PseudoRandom& sequence) const;
  // The loot of each table in list order, joined.
  std::vector<std::string> get_multi_loot(const std::vector<LootTable>& tables, PseudoRandom& sequence) const;
  // Puts the items into the list in a random slot order; what does not fit
  // is dropped without notice.
  void fill_inventory(Inventory& inventory, const std::string& list_name, const std::vector<std::string>& items) const;

private:
  Api& api_;
};

void load_vkt_loot(Api& api);

} // namespace vk
