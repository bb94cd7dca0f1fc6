/*
 * Runs the creative item browser: a detached list filled with a category or with search results, a
 * trash slot and a paged form with tabs. Setting up sorts the eligible items into categories,
 * creates the trash and schedules the creation of the shared list. After that, submitted form
 * fields drive everything: they refill the list, move the page and rebuild the player's form. The
 * shared list and its size are common to all players, while the page and last tab are kept by
 * player name.
 */
#include "mods/crafting/creative_browser.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/content/detached_inventories.h"
#include "engine/content/drops.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"

namespace vk {

namespace {

const std::vector<BrowserTab> kTabs = {
    // Top row, the search tab at its right end.
    {.page_id = "blocks", .field = "build", .icon = "crafting_creative_build.png", .x = 0, .loads = "blocks"},
    {.page_id = "deco", .field = "deco", .icon = "crafting_creative_deko.png", .x = 1, .loads = "deco"},
    {.page_id = "mese", .field = "mese", .icon = "crafting_creative_mese.png", .x = 2, .loads = "mese"},
    {.page_id = "rail", .field = "rail", .icon = "crafting_creative_rail.png", .x = 3, .loads = "rail"},
    {.page_id = "misc", .field = "misc", .icon = "crafting_creative_misc.png", .x = 4, .loads = "misc"},
    {.page_id = "nix", .field = "default", .icon = "crafting_creative_all.png", .x = 12, .loads = "all"},
    // Bottom row, the player's own main list at its right end.
    {.page_id = "food", .field = "food", .icon = "crafting_food.png", .bottom_row = true, .x = 0, .loads = "food"},
    {.page_id = "tools", .field = "tools", .icon = "crafting_creative_tool.png", .bottom_row = true, .x = 1, .loads = "tools"},
    {.page_id = "combat", .field = "combat", .icon = "crafting_creative_sword.png", .bottom_row = true, .x = 2, .loads = "combat"},
    {.page_id = "matr", .field = "matr", .icon = "crafting_creative_matr.png", .bottom_row = true, .x = 3, .loads = "matr"},
    {.page_id = "inv", .field = "inv", .icon = "crafting_creative_inv.png", .bottom_row = true, .x = 12, .loads = ""},
};

// The search words that name a category; "#all" is not one of them.
std::optional<std::string> category_search(const std::string& text) {
  // "#food" gives "food" if such a category exists. An unknown word after the "#" gives nothing,
  // and set_inv then treats the text as an ordinary search.
  if (!starts_with(text, "#") || text == "#all") return std::nullopt;
  if (!find_browser_category(text.substr(1))) return std::nullopt;
  return text.substr(1);
}

// Gives nullptr for a missing object as well as for one that is not a player.
Player* player_of(ObjectRef* object) {
  return object && object->is_player() ? dynamic_cast<Player*>(object) : nullptr;
}

} // namespace

const std::vector<BrowserTab>& browser_tabs() { return kTabs; }

ItemDef browser_hand() {
  ItemDef hand;
  hand.name = "";
  hand.wield_image = "wieldhand.png";
  hand.wield_scale = {1, 1, 2.5};
  ToolCapabilities caps;
  caps.full_punch_interval = 0.5;
  caps.max_drop_level = 3;
  // One entry serves all five groups: half a second at each of the ratings 1 to 3.
  ToolGroupCap quick{{{1, 0.5}, {2, 0.5}, {3, 0.5}}, /*uses=*/0, /*maxlevel=*/3};
  for (const char* group : {"crumbly", "cracky", "snappy", "choppy", "oddly_breakable_by_hand"})
    caps.groupcaps[group] = quick;
  hand.tool_capabilities = caps;
  return hand;
}

// Read from the settings on each call, so the inventory guards follow a change made while the
// server runs.
bool CreativeBrowser::creative_mode() const { return api_.settings().get_bool("creative_mode", false); }

const std::vector<std::string>& CreativeBrowser::category(const std::string& id) const {
  // An unknown id gets this lasting empty list, so the returned reference is valid either way. A
  // reference to a real category leads into lists_, which set_up replaces.
  static const std::vector<std::string> none;
  auto it = lists_.by_id.find(id);
  return it == lists_.by_id.end() ? none : it->second;
}

// A player without a stored position gives nullptr. The pointer leads into the map, so do not keep
// it after the player leaves.
const BrowserPosition* CreativeBrowser::position(const std::string& player_name) const {
  auto it = positions_.find(player_name);
  return it == positions_.end() ? nullptr : &it->second;
}

void CreativeBrowser::fill_shared_list(const std::vector<std::string>& names) {
  // Stored before the list is looked up, so the size is known even while the list does not exist
  // yet.
  creative_inventory_size = int(names.size());
  DetachedInventory* shared = api_.detached_inventories().find(kSharedList);
  if (!shared) return;
  // Shrinking to 0 first drops the old stacks; the list then grows to one slot per name.
  InventoryList& list = shared->inventory.set_size("main", 0);
  list.set_size(int(names.size()));
  for (size_t i = 0; i < names.size(); ++i) list.set(int(i), ItemStack(names[i], 1));
}

void CreativeBrowser::set_inv(const std::string& search) {
  std::vector<BrowserItem> items = eligible_items(api_.items());
  if (auto id = category_search(search)) {
    // A category search ignores names and descriptions and uses the category's own rule.
    fill_shared_list(names_where(items, find_browser_category(*id)->holds));
    return;
  }
  if (search == "all") {
    fill_shared_list({});
    return;
  }
  std::vector<std::string> names;
  for (const BrowserItem& item : items)
    if (item.name.find(search) != std::string::npos || item.description.find(search) != std::string::npos)
      names.push_back(item.def->name);
  // Sorted by item name, also when the match was in the description.
  std::sort(names.begin(), names.end());
  fill_shared_list(names);
}

// Creates the shared list and its guards. Nothing can be put in; taking and moving depend on the
// creative setting at that moment.
void CreativeBrowser::init() {
  InventoryGuards guards;
  guards.allow_move = [this](const std::string&, int, const std::string&, int, int count, ObjectRef*) {
    return creative_mode() ? count : 0;
  };
  guards.allow_put = [](const std::string&, int, const ItemStack&, ObjectRef*) { return 0; };
  // An endless source: the taker gets the stack and the slot keeps it.
  guards.allow_take = [this](const std::string&, int, const ItemStack&, ObjectRef*) {
    return creative_mode() ? -1 : 0;
  };
  guards.on_take = [this](const std::string& list, int index, const ItemStack& stack, ObjectRef* taker) {
    // The taker may be null, and then the name is left blank.
    const std::string who = taker ? taker->player_name() : "";
    // Slots are logged counting from 1, so index 0 appears as 1.
    api_.log().action(who + " takes item from creative inventory; listname=" + list +
                      ", index=" + std::to_string(index + 1) + ", stack=" + stack.to_string());
    api_.log().action(stack.name() + " " + std::to_string(stack.count()));
  };
  api_.detached_inventories().create(kSharedList, std::move(guards));
  // Must follow the creation, as filling does nothing to the slots of a missing list.
  fill_shared_list(category("all"));
}

// Runs again whenever a player joins in creative mode, so anything added here has to bear
// repetition. The callbacks are guarded by their own flag.
void CreativeBrowser::set_up() {
  set_up_ran_ = true;
  creative_inventory_size = 0;
  lists_ = build_category_lists(eligible_items(api_.items()));

  InventoryGuards trash;
  trash.allow_put = [this](const std::string&, int, const ItemStack& stack, ObjectRef*) {
    return creative_mode() ? stack.count() : 0;
  };
  trash.allow_take = [this](const std::string&, int, const ItemStack& stack, ObjectRef*) {
    return creative_mode() ? stack.count() : 0;
  };
  trash.allow_move = [this](const std::string&, int, const std::string&, int, int count, ObjectRef*) {
    return creative_mode() ? count : 0;
  };
  // What is put in is destroyed at once.
  trash.on_put = [this](const std::string& list, int index, const ItemStack&, ObjectRef*) {
    if (DetachedInventory* t = api_.detached_inventories().find(kBrowserTrash))
      if (InventoryList* l = t->inventory.list(list)) l->set(index, ItemStack());
  };
  // The trash has a single slot, which on_put empties again after each put.
  api_.detached_inventories().create(kBrowserTrash, std::move(trash)).inventory.set_size("main", 1);

  // The shared list is created from the server's timer and not within this call, so code right
  // after set_up cannot count on finding it.
  api_.server().after(0, [this] { init(); });
  install_callbacks();
}

void CreativeBrowser::install_callbacks() {
  // Reached from every set_up and from the hook that runs once the modules are loaded. Without the
  // flag the handlers would be registered several times.
  if (callbacks_installed_) return;
  callbacks_installed_ = true;
  api_.forms().register_on_player_receive_fields([this](Player& player, const std::string&, const FormFields& fields) {
    on_receive_fields(player, fields);
    return false;
  });
  // Placing takes nothing from the stack.
  api_.actions().register_on_placenode(
      [](Pos, const Node&, ObjectRef*, const Node&, const ItemStack&, const PointedThing&) { return true; });
  // One item of each dropped name, only into a main list without it; what
  // does not fit is lost, and digs without a player drop nothing.
  api_.node_drops().set([this](Pos, std::vector<ItemStack> drops, ObjectRef* digger) {
    Player* player = player_of(digger);
    InventoryList* main = player ? player->inventory().list("main") : nullptr;
    if (!main) return;
    for (const ItemStack& drop : drops) {
      if (drop.empty()) continue;
      bool held = false;
      // Compares names alone, so a drop of three cobblestones adds one, or none if a slot already
      // has it. The slots are read anew for each drop, so a name dropped twice is not added twice
      // when the first one fitted.
      for (const ItemStack& slot : main->stacks()) held = held || slot.name() == drop.name();
      if (!held) add_item(*main, ItemStack(drop.name(), 1), api_.items());
    }
  });
}

void CreativeBrowser::on_join(Player& player) {
  if (!creative_mode()) return;
  // The categories are rebuilt first; the position then starts afresh, whatever the player had
  // before.
  set_up();
  positions_[player.player_name()] = BrowserPosition{};
}

// The item count that paging is checked against. The search tab uses the estimate made with the
// categories, the player's own inventory has no pages, and other tabs count their category.
double CreativeBrowser::length_of(const std::string& page_id) const {
  if (page_id == kSearchTab) return lists_.estimated_item_count;
  if (page_id == kInventoryTab) return 0;
  return double(category(page_id).size());
}

void CreativeBrowser::set_creative_formspec(Player& player, int start_index, int page_number,
                                            const std::optional<std::string>& page_id) {
  const std::string shown = page_id.value_or(kSearchTab);
  // Rounding up gives a partly filled last page its own number.
  double page_count = std::ceil(double(creative_inventory_size) / kBrowserPageSize);
  if (page_id == kSearchTab) page_count = lists_.estimated_item_count;
  if (page_count > 30) page_count = 15;
  player.set_inventory_formspec(browser_form(start_index, page_number, shown, page_count));
}

// Handles a submission in a fixed order: the search refills the list, a tab may refill it again
// and sets the page id, then the paging buttons move the start, which is brought into range before
// the form is rebuilt.
void CreativeBrowser::on_receive_fields(Player& player, const FormFields& fields) {
  if (!creative_mode()) return;
  const std::string name = player.player_name();
  if (auto search = fields.find(kSearchField); search != fields.end() && !search->second.empty()) {
    // Lowered here because set_inv compares the text exactly as it gets it.
    set_inv(to_lower(search->second));
    // Enter in the field closed the form: open it again with the results.
    api_.server().after(kSearchReopenDelay, [this, name] {
      // Looked up by name when the timer fires, since the player may have left in the meantime.
      if (PlayerPtr p = api_.players().get(name))
        api_.forms().show_formspec(name, std::string("detached:") + kSharedList, p->inventory_formspec());
    });
  }
  BrowserPosition& at = positions_[name];
  std::string page_id = kSearchTab;
  // One button comes per submission; with several the last checked wins.
  for (const BrowserTab& tab : kTabs) {
    if (!fields.count(tab.field)) continue;
    // The inventory tab has nothing to load, so the shared list keeps its content.
    if (*tab.loads) fill_shared_list(category(tab.loads));
    page_id = tab.page_id;
    // Remembered because a paging button arrives without its tab; previous and next read it back
    // below.
    at.last_tab = tab.page_id;
  }
  int start = at.start_index;
  if (fields.count("creative_prev")) {
    start -= kBrowserPageSize;
    page_id = at.last_tab;
  } else if (fields.count("creative_next")) {
    start += kBrowserPageSize;
    page_id = at.last_tab;
  } else {
    // Any submission without a paging button, such as a tab or a search, goes back to the first
    // page.
    start = 0;
  }
  // Previous on the first page and next on the last stay where they are.
  const double length = length_of(page_id);
  // Undoes a step before the first page: one page back from 0 is negative, and adding the page
  // size returns to 0.
  if (start < 0) start += kBrowserPageSize;
  if (start >= length) start -= kBrowserPageSize;
  // Catches what the two corrections leave over. With length 0, a start of 0 counts as past the
  // end and becomes negative above, and this sets it to 0 again.
  if (start < 0 || start >= length) start = 0;
  at.start_index = start;
  // Page numbers count from 1: start 0 is page 1, and a start of one page size is page 2.
  set_creative_formspec(player, start, start / kBrowserPageSize + 1, page_id);
}

} // namespace vk
