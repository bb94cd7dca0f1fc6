/*
 * Sorts the registered items into ten lists by running one predicate per category over lowercased
 * item texts. The eligible items are gathered first, with their lowered names and descriptions, so
 * the word tests need no case handling; the table of predicates then drives both the building of
 * the lists and the lookup by id. Categories overlap on purpose of the tests: one item may pass
 * several, and "all" takes each eligible item.
 */
#include "mods/crafting/creative_categories.h"

#include <algorithm>
#include <initializer_list>

#include "engine/content/registry.h"
#include "engine/core/text.h"

namespace vk {

namespace {

// Matches substrings, not whole words, so "rail" is also found in "trail". The words must be
// written in lowercase, since the texts they are compared with are lowercased.
bool has_any(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text.find(w) != std::string::npos) return true;
  return false;
}

bool node(const BrowserItem& i) { return i.def->type == ItemType::node; }
bool tool(const BrowserItem& i) { return i.def->tool_capabilities.has_value(); }
// Shared by misc, which excludes these words, and matr, which adds "stick", "flint" and "seed" to
// them; a plain stick therefore passes both tests.
bool material_words(const BrowserItem& i) { return has_any(i.description, {"ingot", "lump", "dye", "clay"}); }
bool material_names(const BrowserItem& i) { return has_any(i.name, {"diamond", "mese", "obsidian"}); }

const std::vector<BrowserCategory> kCategories = {
    {.id = "blocks", .holds = [](const BrowserItem& i) { return node(i) && i.def->walkable; }},
    {.id = "deco",
     .holds =
         [](const BrowserItem& i) {
           // The draw types count even for walkable nodes, so a walkable allfaces_optional node is
           // listed in blocks and in deco.
           return node(i) && (!i.def->walkable || i.def->drawtype == DrawType::plantlike ||
                              i.def->drawtype == DrawType::allfaces_optional);
         }},
    {.id = "mese",
     .holds = [](const BrowserItem& i) { return has_any(i.name, {"mese"}) || has_any(i.description, {"mese"}); }},
    {.id = "rail",
     .holds =
         [](const BrowserItem& i) {
           return has_any(i.name, {"rail", "cart"}) || has_any(i.description, {"rail", "cart", "boat"});
         }},
    {.id = "misc",
     .holds = [](const BrowserItem& i) { return !node(i) && !tool(i) && !material_words(i) && !material_names(i); }},
    {.id = "food",
     .holds =
         [](const BrowserItem& i) {
           return i.def->group("food") != 0 || has_any(i.description, {"apple", "bread"});
         }},
    {.id = "tools", .holds = [](const BrowserItem& i) { return tool(i) && !has_any(i.description, {"sword"}); }},
    {.id = "combat",
     .holds =
         [](const BrowserItem& i) {
           // Armor counts by name alone, while a sword, bow or arrow also needs tool capabilities.
           // Swords are kept out of tools, but a bow with tool capabilities appears in both lists.
           return has_any(i.name, {"armor"}) || (tool(i) && has_any(i.description, {"sword", "bow", "arrow"}));
         }},
    {.id = "matr",
     .holds =
         [](const BrowserItem& i) {
           return !node(i) && !tool(i) &&
                  (has_any(i.description, {"ingot", "lump", "dye", "clay", "stick", "flint", "seed"}) ||
                   material_names(i));
         }},
    {.id = "all", .holds = [](const BrowserItem&) { return true; }},
};

} // namespace

std::vector<BrowserItem> eligible_items(const ItemRegistry& items) {
  std::vector<BrowserItem> out;
  for (const ItemDef* def : items.all())
    if (def->group("not_in_creative_inventory") == 0 && !def->description.empty())
      out.push_back({def, to_lower(def->name), to_lower(def->description)});
  return out;
}

const std::vector<BrowserCategory>& browser_categories() { return kCategories; }

const BrowserCategory* find_browser_category(const std::string& id) {
  for (const BrowserCategory& c : kCategories)
    if (id == c.id) return &c;
  return nullptr;
}

std::vector<std::string> names_where(const std::vector<BrowserItem>& items, bool (*holds)(const BrowserItem&)) {
  std::vector<std::string> names;
  for (const BrowserItem& item : items)
    if (holds(item)) names.push_back(item.def->name);
  // These are the registered names in their own case; the lowered copies serve only the tests.
  std::sort(names.begin(), names.end());
  return names;
}

CategoryLists build_category_lists(const std::vector<BrowserItem>& items) {
  CategoryLists out;
  size_t total = 0;
  for (const BrowserCategory& c : kCategories) {
    auto& list = out.by_id[c.id] = names_where(items, c.holds);
    // Overlaps count each time: an item in blocks and all adds 2 and ends as 1 after halving, one
    // in blocks, mese and all adds 3 and ends as 1.5.
    total += list.size();
  }
  out.estimated_item_count = double(total) / 2;
  return out;
}

} // namespace vk
