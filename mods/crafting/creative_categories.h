#pragma once
// The creative browser's categories: which registered items it lists, and
// the ten category lists built from them.
#include <map>
#include <string>
#include <vector>

namespace vk {

class ItemRegistry;
struct ItemDef;

// An item the browser may list, with the texts its tests read, lowercased.
struct BrowserItem {
  const ItemDef* def;
  std::string name, description;
};

// Registered items whose group not_in_creative_inventory is absent or 0 and
// whose description is not empty, in registration order.
std::vector<BrowserItem> eligible_items(const ItemRegistry& items);

struct BrowserCategory {
  const char* id;
  bool (*holds)(const BrowserItem& item);
};

// "blocks", "deco", "mese", "rail", "misc", "food", "tools", "combat", "matr", "all".
const std::vector<BrowserCategory>& browser_categories();
const BrowserCategory* find_browser_category(const std::string& id);

// The names passing a test, sorted by name in byte order.
std::vector<std::string> names_where(const std::vector<BrowserItem>& items, bool (*holds)(const BrowserItem&));

struct CategoryLists {
  std::map<std::string, std::vector<std::string>> by_id;
  // The lengths of the ten lists summed and halved (a fraction when odd).
  double estimated_item_count = 0;
};
CategoryLists build_category_lists(const std::vector<BrowserItem>& items);

} // namespace vk
