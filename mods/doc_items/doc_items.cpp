/*
 * Connects the item reference to the help framework and to the engine. Loading stores one DocItems
 * object in the framework's sub-table, and its constructor fills the template texts, reads the
 * settings and adds the categories. Entries wait for the mods-loaded callback, so factoids, group
 * names and notable groups that other modules add while loading are in place by then. From then on
 * the engine callbacks pass player names and items to the reveal methods, while page text is
 * produced only when a form or the console command asks for it.
 */
#include "mods/doc_items/doc_items.h"

#include <cmath>
#include <memory>

#include "engine/actions/actions.h"
#include "engine/console/console.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/modules/modules.h"
#include "engine/players/eating.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/tool_order.h"

namespace vk {

namespace {

const Translator S("doc_items");

// Categories of the item reference: id, name, tooltip, sorting by the tool order.
struct CategoryRow {
  // Must match a key of factoids_ and a category used by build_entries, since all three are joined
  // by this string.
  const char* id;
  const char* name;
  const char* description;
  // When false, the category keeps the default sorting of DocCategoryDef.
  bool tool_order;
};

constexpr CategoryRow kCategories[] = {
    {"nodes", "Blocks", "Item reference of blocks and other things which are capable of occupying space", false},
    {"tools", "Tools and weapons", "Item reference of all wieldable tools and weapons", true},
    {"craftitems", "Miscellaneous items",
     "Item reference of items which are neither blocks, tools or weapons (esp. crafting items)", false},
};

} // namespace

// Both references are kept, so api and doc must outlive this object. The settings are read once,
// here.
DocItems::DocItems(Api& api, Doc& doc) : api_(api), doc_(doc) {
  temp.deco = S("This is a decorational block.");
  temp.build = S("This block is a building block for creating various buildings.");
  temp.craftitem = S("This item is primarily used for crafting other items.");
  temp.eat = S("Hold it in your hand, then leftclick to eat it.");
  temp.eat_bad = S("Hold it in your hand, then leftclick to eat it. But why would you want to do this?");
  temp.rotate_node = S(
      "This block's rotation is affected by the way you place it: Place it on the floor or ceiling for a vertical "
      "orientation; place it at the side for a horizontal orientation. Sneaking while placing it leads to a "
      "perpendicular orientation instead.");
  settings.friendly_group_names = api.settings().get_bool("doc_items_friendly_group_names", false);
  settings.itemstring = api.settings().get_bool("doc_items_show_itemstrings", false);
  add_categories();
}

void DocItems::add_categories() {
  for (const auto& row : kCategories) {
    DocCategoryDef def;
    def.name = S(row.name);
    def.description = S(row.description);
    // Applies to entries that leave their own hidden field unset; air, for example, sets it to
    // false.
    def.hide_entries_by_default = true;
    std::string id = row.id;
    // The lambda copies id because the local ends with each loop pass, and keeps this, so the
    // object must stay at its address while the category exists. The pointer form of any_cast
    // gives null for data of another type instead of throwing, and page_formspec receives that
    // null.
    def.build_formspec = [this, id](const std::any& data, const std::string& player) {
      return page_formspec(id, std::any_cast<DocItemData>(&data), player);
    };
    if (row.tool_order) {
      def.sorting = DocSorting::function;
      def.sorting_function = tool_order_before;
    }
    doc_.add_category(id, std::move(def));
  }
}

// Falls back to the raw group name when friendly names are switched off or none is registered:
// "group_x" then comes back as "group_x".
std::string DocItems::get_group_name(const std::string& group) const {
  if (settings.friendly_group_names) {
    auto it = friendly_group_names_.find(group);
    if (it != friendly_group_names_.end()) return it->second;
  }
  return group;
}

std::optional<bool> DocItems::register_factoid(const std::optional<std::string>& category_id,
                                               const std::string& type, FactoidGenerator generator) {
  // Without a category, each list gets its own copy of the generator, so state captured by value
  // is not shared between categories.
  if (!category_id) {
    for (auto& [cid, list] : factoids_) list.push_back({generator, type});
    return false;
  }
  // Uses find rather than operator[], which would create a list for a mistyped category; the
  // generator is dropped instead.
  auto it = factoids_.find(*category_id);
  if (it == factoids_.end()) return std::nullopt;
  it->second.push_back({std::move(generator), type});
  return true;
}

// A later call replaces the name an earlier one gave to the same group.
void DocItems::add_friendly_group_names(const std::map<std::string, std::string>& names) {
  for (const auto& [group, name] : names) friendly_group_names_[group] = name;
}

// Adds to the same set that build_entries extends from connections and recipes; duplicates
// collapse.
void DocItems::add_notable_groups(const std::vector<std::string>& groups) {
  notable_groups_.insert(groups.begin(), groups.end());
}

// `helppage NAME CATEGORY [ENTRY]`: the page text as the player reads it,
// before the form escapes it. The hand's entry has the empty id, so it is
// the one asked for without ENTRY.
void add_helppage_command(Api& api, const DocItems& items, const Doc& doc) {
  api.console().add("helppage", "NAME CATEGORY [ENTRY]", "the item reference page as the player reads it (ENTRY left out: the hand)", [&api, &items, &doc](const CommandArgs& a) {
    const std::string& player = a.word(0, "NAME");
    const std::string& category = a.word(1, "CATEGORY");
    const std::string entry = a.optional_word(2).value_or("");
    if (!api.players().get_privileges(player)) throw CommandError("unknown player \"" + player + "\"");
    const DocEntryDef* def = doc.get_entry_definition(category, entry);
    // A missing entry and an entry whose data is not DocItemData both end as null, and so in the
    // same error.
    const auto* data = def ? std::any_cast<DocItemData>(&def->data) : nullptr;
    if (!data) throw CommandError("no item reference entry \"" + entry + "\" in category \"" + category + "\"");
    return Json{{"text", items.page_text(category, *data, player)}};
  });
}

// Null if either the framework or its "items" sub-table is absent, so callers must check.
DocItems* find_doc_items(Api& api) {
  Doc* doc = find_doc(api);
  return doc ? doc->sub.get<DocItems>("items") : nullptr;
}

void load_doc_items(Api& api) {
  Doc* doc = find_doc(api);
  if (!doc) api.modules().fatal("the help framework (module doc) must load before doc_items");
  // The callbacks below capture this reference, so the stored object must live as long as the
  // engine can call them.
  DocItems& items = doc->sub.set("items", std::make_shared<DocItems>(api, *doc));
  api.modules().register_on_mods_loaded([&items] { items.build_entries(); });
  api.server().register_step([&items](double dtime) { items.step(dtime); });
  add_helppage_command(api, items, *doc);
  api.players().register_on_joinplayer([&items](Player& p) { items.on_join(p.player_name()); });
  // Meeting an item reveals its entry.
  Actions& actions = api.actions();
  actions.register_on_dignode([&items](Pos, const Node& old, ObjectRef* digger) {
    // Digging without a digger, or by an object that is not a player, reveals nothing.
    if (digger && digger->is_player()) items.on_dignode(digger->player_name(), old.name);
  });
  actions.register_on_punchnode([&items](Pos, const Node& node, ObjectRef* puncher, const PointedThing&) {
    if (puncher && puncher->is_player()) items.on_punchnode(puncher->player_name(), node.name);
  });
  // The reveal goes by the stack used for placing; both node arguments are ignored.
  actions.register_on_placenode([&items](Pos, const Node&, ObjectRef* placer, const Node&, const ItemStack& stack,
                                         const PointedThing&) {
    if (placer && placer->is_player()) items.on_placenode(placer->player_name(), stack);
    return false;
  });
  // Returns no stack of its own, as this handler only observes the result.
  actions.register_on_craft([&items](const ItemStack& result, ObjectRef* player, const std::vector<ItemStack>&,
                                     InventoryList&) -> std::optional<ItemStack> {
    if (player && player->is_player()) items.on_craft(player->player_name(), result);
    return std::nullopt;
  });
  actions.register_on_player_inventory_action(
      [&items](Player& p, const std::string& action, const Actions::InventoryAction& moved) {
        items.on_player_inventory_action(p.player_name(), action, moved.stack);
      });
  // The stack is passed on by address, so on_item_eat must not keep the pointer after the call.
  api.eating().register_on_item_eat([&items](std::optional<double>, const std::string& replace_with,
                                             const ItemStack& stack_after, ObjectRef* user, const PointedThing&) {
    if (user && user->is_player()) items.on_item_eat(user->player_name(), &stack_after, replace_with);
    return std::optional<ItemStack>{};
  });
}

} // namespace vk
