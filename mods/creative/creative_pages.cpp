/*
 * Gives each player a filtered, paged view of the registered items through a detached inventory of
 * his own. A record per player holds the filter, the first slot shown and the number of matches;
 * button presses change the record, a refill turns filter and cached item list into inventory
 * slots, and the page form draws from both. A refill must come before drawing, because the page
 * count depends on the match count it stores. The installer puts these operations into the
 * creative table, registers four tabs and ends by switching the page framework off.
 */
#include "mods/creative/creative_pages.h"

#include <algorithm>
#include <memory>

#include "engine/content/detached_inventories.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/forms/escape.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/default/default_table.h"
#include "mods/tabdeck/tabdeck_table.h"

namespace vk {

namespace {

bool lists(CreativeItems items, const ItemDef& def) {
  switch (items) {
  case CreativeItems::all: return true;
  case CreativeItems::nodes: return def.type == ItemType::node;
  case CreativeItems::tools: return def.type == ItemType::tool;
  case CreativeItems::craftitems: return def.type == ItemType::craft;
  }
  return false;
}

std::string player_list_location(const std::string& player_name) {
  return "detached:creative_" + player_name;
}

// The page's own widgets: page number, trash, paging and search buttons,
// the filter, the player's free inventory and main list.
std::string page_content(const std::string& player_name, const CreativePageRecord& record) {
  // start_i is a slot index from 0, pages count from 1, and the page total rounds up. Taking 24
  // items a page, start_i 24 is page 2, and 50 items make (50 + 23) / 24 = 3 pages.
  const int page = record.start_i / kCreativePageSize + 1;
  const int pages = (record.size + kCreativePageSize - 1) / kCreativePageSize;
  const std::string own = player_list_location(player_name);
  return "label[5.8,4.15;" + colorize_form_text("#FFFF00", std::to_string(page)) + " / " + std::to_string(pages) +
         "]"
         "image[4.08,4.2;0.8,0.8;creative_trash_icon.png]"
         "list[detached:creative_trash;main;4.02,4.1;1,1;]"
         "image_button[5,4.05;0.8,0.8;creative_prev_icon.png;creative_prev;]"
         "image_button[7.2,4.05;0.8,0.8;creative_next_icon.png;creative_next;]"
         "image_button[2.63,4.05;0.8,0.8;creative_search_icon.png;creative_search;]"
         "image_button[3.25,4.05;0.8,0.8;creative_clear_icon.png;creative_clear;]"
         "tooltip[creative_prev;Previous page]tooltip[creative_next;Next page]"
         "tooltip[creative_search;Search]tooltip[creative_clear;Reset]"
         "field_close_on_enter[creative_filter;false]"
         "field[0.3,4.2;2.8,1.2;creative_filter;;" +
         escape_form_text(record.filter) + "]" + "list[" + own + ";main;0,0;8,3;" + std::to_string(record.start_i) +
         "]" + "list[current_player;main;0,4.7;8,1;]list[current_player;main;0,5.85;8,3;8]" +
         DefaultTable::get_hotbar_bg(0, 4.7) + "listring[" + own + ";main]listring[current_player;main]";
}

} // namespace

const CreativePageRecord* CreativePages::record(const std::string& player_name) const {
  auto it = records_.find(player_name);
  return it == records_.end() ? nullptr : &it->second;
}

CreativePageRecord& CreativePages::record_for(Player& player) {
  auto it = records_.find(player.player_name());
  return it != records_.end() ? it->second : init_creative_inventory(player);
}

// Starts the player afresh: calling it for someone who already has a record drops his filter and
// position. The inventory stays empty until update_creative_inventory fills it. The guards keep a
// pointer to this object, so it has to outlive the inventory.
CreativePageRecord& CreativePages::init_creative_inventory(Player& player) {
  const std::string owner = player.player_name();
  InventoryGuards guards;
  auto enabled = [this](ObjectRef* who) { return table_.is_enabled_for(who ? who->player_name() : ""); };
  // The only list is main, so nothing moves inside it.
  guards.allow_move = [enabled](const std::string&, int, const std::string& to_list, int, int count, ObjectRef* who) {
    // The conditional binds last, so either condition alone refuses the move.
    return !enabled(who) || to_list == "main" ? 0 : count;
  };
  guards.allow_put = [](const std::string&, int, const ItemStack&, ObjectRef*) { return 0; };
  guards.allow_take = [enabled](const std::string&, int, const ItemStack&, ObjectRef* who) {
    // By the Luanti convention for this callback, -1 permits the take and leaves the source stack
    // in place, and 0 refuses it. The privilege is asked at each take, so a revoke works on an
    // inventory already open.
    return enabled(who) ? -1 : 0;
  };
  guards.on_take = [this, owner](const std::string&, int, const ItemStack& stack, ObjectRef*) {
    if (!stack.empty()) api_.log().action(owner + " takes " + stack.name() + " from creative inventory");
  };
  api_.detached_inventories().create("creative_" + owner, std::move(guards), owner).inventory.set_size("main", 0);
  return records_[owner] = CreativePageRecord{};
}

// Built on the first request for each kind and kept, so items registered after that do not appear
// in it.
const std::vector<CreativePages::CachedItem>& CreativePages::cached_items(CreativeItems items) {
  auto it = cache_.find(items);
  if (it != cache_.end()) return it->second;
  std::vector<CachedItem>& cached = cache_[items];
  for (const ItemDef* def : api_.items().all())
    if (lists(items, *def) && def->group("not_in_creative_inventory") != 1 && !def->description.empty())
      cached.push_back({def->name, to_lower(def->description)});
  return cached;
}

void CreativePages::update_creative_inventory(const std::string& player_name, CreativeItems items) {
  // A player without a record can still be served, but only while connected, since creating the
  // inventory needs the Player object.
  CreativePageRecord* rec = records_.count(player_name) ? &records_[player_name] : nullptr;
  if (!rec) {
    PlayerPtr player = api_.players().get(player_name);
    if (!player) return;
    rec = &init_creative_inventory(*player);
  }
  std::vector<std::string> names;
  for (const CachedItem& item : cached_items(items))
    if (item.name.find(rec->filter) != std::string::npos ||
        item.lowered_description.find(rec->filter) != std::string::npos)
      names.push_back(item.name);
  // Sorts the copied names; the cache keeps its registration order.
  std::sort(names.begin(), names.end());
  DetachedInventory* own = api_.detached_inventories().find("creative_" + player_name);
  if (!own) return;
  // The list gets exactly one slot per match, and each slot is overwritten, so nothing of an
  // earlier filter remains.
  InventoryList& list = own->inventory.set_size("main", int(names.size()));
  for (size_t i = 0; i < names.size(); ++i) list.set(int(i), ItemStack(names[i], 1));
  rec->size = int(names.size());
}

std::string CreativePages::page_form(Player& player, PageContext& context, CreativeItems items) {
  update_creative_inventory(player.player_name(), items);
  // Fetched after the refill, which may have created the record and has just set its size.
  const CreativePageRecord& rec = record_for(player);
  return tabdeck_.make_formspec(context, page_content(player.player_name(), rec) + table_.formspec_add, false,
                                "size[8,8.6]");
}

// Clear wins over search, and search over paging. The tests look for the buttons or the enter key,
// not for the filter text, which can arrive along with another button. Both filter changes go back
// to slot 0, as the old position may lie past the end of the new result.
void CreativePages::on_fields(Player& player, PageContext& context, const FormFields& fields, CreativeItems items) {
  CreativePageRecord& rec = record_for(player);
  auto redraw = [&] {
    update_creative_inventory(player.player_name(), items);
    tabdeck_.set_player_inventory_formspec(player, &context);
  };
  auto enter = fields.find("key_enter_field");
  if (fields.count("creative_clear")) {
    rec.start_i = 0;
    rec.filter.clear();
    redraw();
  } else if (fields.count("creative_search") || (enter != fields.end() && enter->second == "creative_filter")) {
    rec.start_i = 0;
    auto filter = fields.find("creative_filter");
    rec.filter = filter == fields.end() ? "" : to_lower(filter->second);
    redraw();
  } else if (!fields.count("quit")) {
    if (fields.count("creative_prev")) {
      rec.start_i -= kCreativePageSize;
      if (rec.start_i < 0) {
        // Wraps from the first page to the start of the last. Taking 24 a page, 50 items give 50 -
        // 2 = 48. With 48 items the remainder is 0 and the result equals the size, so the next
        // line steps back to 24; with no items, max holds it at 0.
        rec.start_i = rec.size - rec.size % kCreativePageSize;
        if (rec.start_i == rec.size) rec.start_i = std::max(0, rec.size - kCreativePageSize);
      }
    } else if (fields.count("creative_next")) {
      rec.start_i += kCreativePageSize;
      if (rec.start_i >= rec.size) rec.start_i = 0;
    }
    tabdeck_.set_player_inventory_formspec(player, &context);
  }
}

void CreativePages::register_tab(const std::string& name, const std::string& title, CreativeItems items) {
  PageDef page;
  page.title = title;
  page.is_in_nav = [this](const PageDef&, Player& player, PageContext&) {
    return table_.is_enabled_for(player.player_name());
  };
  page.get = [this, items](const PageDef&, Player& player, PageContext& context) {
    return page_form(player, context, items);
  };
  // Entering a tab returns to its first page but keeps the filter, which the tabs share through
  // the player's record.
  page.on_enter = [this](const PageDef&, Player& player, PageContext&) { record_for(player).start_i = 0; };
  page.on_player_receive_fields = [this, items](const PageDef&, Player& player, PageContext& context,
                                                const FormFields& fields) {
    on_fields(player, context, fields, items);
    return false;
  };
  tabdeck_.register_page(kCreativePagePrefix + name, std::move(page));
}

void create_creative_trash(Api& api) {
  InventoryGuards guards;
  // Accepts the whole stack; on_put then empties the slot, which destroys the items and frees the
  // single slot for the next put.
  guards.allow_put = [](const std::string&, int, const ItemStack& stack, ObjectRef*) { return stack.count(); };
  guards.on_put = [&api](const std::string& list, int index, const ItemStack&, ObjectRef*) {
    if (DetachedInventory* trash = api.detached_inventories().find(kCreativeTrash))
      if (InventoryList* l = trash->inventory.list(list)) l->set(index, ItemStack());
  };
  api.detached_inventories().create(kCreativeTrash, std::move(guards)).inventory.set_size("main", 1);
}

void install_creative_pages(Api& api, CreativeTable& table, TabdeckTable& tabdeck) {
  auto pages = std::make_shared<CreativePages>(api, table, tabdeck);
  // The table's functions share ownership of the pages object, which keeps it alive for the raw
  // pointers held by the page callbacks and inventory guards. They must be set before the
  // register_tab calls below.
  table.register_tab = [pages](const std::string& name, const std::string& title, CreativeItems items) {
    pages->register_tab(name, title, items);
  };
  table.init_creative_inventory = [pages](Player& player) -> CreativePageRecord& {
    return pages->init_creative_inventory(player);
  };
  table.update_creative_inventory = [pages](const std::string& name, CreativeItems items) {
    pages->update_creative_inventory(name, items);
  };
  table.register_tab("all", "All", CreativeItems::all);
  table.register_tab("nodes", "Nodes", CreativeItems::nodes);
  table.register_tab("tools", "Tools", CreativeItems::tools);
  table.register_tab("craftitems", "Items", CreativeItems::craftitems);

  // The capture copies the framework's own function before the assignment replaces it. Calling
  // through tabdeck instead would make the fallback call itself without end.
  tabdeck.get_homepage_name = [&table, framework_home = tabdeck.get_homepage_name](Player& player) {
    return table.is_enabled_for(player.player_name()) ? std::string(kCreativeHomePage) : framework_home(player);
  };

  // A grant or revoke of "creative" changes which tabs the player has; the
  // page follows only while the framework draws pages.
  auto refresh = [&api, &tabdeck](const std::string& name, const std::string&, const std::string& priv) {
    if (priv != "creative" || !tabdeck.enabled) return;
    // Deferred, so the player is looked up by name again in case he has left by then.
    api.server().after(0, [&api, &tabdeck, name] {
      PlayerPtr player = api.players().get(name);
      if (!player) return;
      // Someone on a creative page is sent to the homepage that fits his privileges now; on other
      // pages a redraw is enough to update the tabs.
      if (starts_with(tabdeck.get_page(*player), kCreativePagePrefix))
        tabdeck.set_page(*player, tabdeck.get_homepage_name(*player));
      else tabdeck.set_player_inventory_formspec(*player);
    });
  };
  api.players().register_on_priv_grant(refresh);
  api.players().register_on_priv_revoke(refresh);

  // While this stays false, the refresh callbacks above return at once.
  tabdeck.enabled = false;
}

} // namespace vk
