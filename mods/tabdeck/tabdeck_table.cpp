/*
 * Keeps a registry of pages and, for each player, a context that says which page is shown and
 * which tabs were drawn last. Drawing first rebuilds the tab list in the context, then asks the
 * current page for its text. A submitted tab number is read against that stored list, so the list
 * must match the form the player last received. Registration keeps pages in a map by name and
 * beside it a vector of pointers that sets the tab order.
 */
#include "mods/tabdeck/tabdeck_table.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/string_warnings.h"
#include "engine/forms/escape.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/server/api.h"

namespace vk {

namespace {

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

// A whole positive number, or 0 for anything else.
int tab_position(const std::string& value) {
  int n = 0;
  // The whole text must be used up: "3" gives 3, while "3x", "-1" and a number too large for int
  // all give 0, which callers take as no tab.
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  return ec == std::errc() && end == value.data() + value.size() && n > 0 ? n : 0;
}

} // namespace

TabdeckTable::TabdeckTable(Api& api) : api_(api) {
  get_homepage_name = [](Player&) { return std::string(kTabdeckCraftingPage); };
}

const PageDef* TabdeckTable::find(const std::string& name) const {
  auto it = pages.find(name);
  return it == pages.end() ? nullptr : &it->second;
}

// The checks rely on fatal not returning, since def is dereferenced right after the check that it
// is present.
void TabdeckTable::register_page(const std::string& name, std::optional<PageDef> def) {
  const Modules& modules = api_.modules();
  if (name.empty()) modules.fatal("Invalid tabdeck page. Requires a name");
  if (!def) modules.fatal("Invalid tabdeck page. Requires a def[inition] table");
  if (!def->get) modules.fatal("Invalid tabdeck page. Def requires a get function.");
  if (pages.count(name)) modules.fatal("Attempt to register already registered tabdeck page " + in_quotes(name));
  def->name = name;
  // The vector holds pointers into the map. Map elements keep their address while others are
  // added, but erasing one from pages would leave its pointer dangling.
  PageDef& stored = pages.emplace(name, std::move(*def)).first->second;
  pages_unordered.push_back(&stored);
}

void TabdeckTable::override_page(const std::string& name, std::optional<PageDef> def) {
  const Modules& modules = api_.modules();
  if (name.empty()) modules.fatal("Invalid tabdeck page override. Requires a name");
  if (!def) modules.fatal("Invalid tabdeck page override. Requires a def[inition] table");
  auto it = pages.find(name);
  if (it == pages.end())
    modules.fatal("Attempt to override tabdeck page " + in_quotes(name) + " which does not exist.");
  // Changed in place, so the page keeps its name, its tab position and its address in
  // pages_unordered.
  PageDef& page = it->second;
  // An empty function means "leave as it is", so an override can replace a callback but not remove
  // it. A title that is set to an empty text does replace the old one.
  if (def->get) page.get = std::move(def->get);
  if (def->title) page.title = std::move(def->title);
  if (def->is_in_nav) page.is_in_nav = std::move(def->is_in_nav);
  if (def->on_enter) page.on_enter = std::move(def->on_enter);
  if (def->on_leave) page.on_leave = std::move(def->on_leave);
  if (def->on_player_receive_fields) page.on_player_receive_fields = std::move(def->on_player_receive_fields);
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::string TabdeckTable::get_nav_fs(const std::vector<std::string>& titles, int current) const {
  if (titles.size() < 2) return "";
  std::string list;
  for (const std::string& title : titles) list += (list.empty() ? "" : ",") + escape_form_text(title);
  return std::string("tabheader[0,0;") + kTabdeckNavField + ";" + list + ";" + std::to_string(current) +
         ";true;false]";
}
VK_GCC_STRING_FALSE_POSITIVES_ON

std::string TabdeckTable::make_formspec(const PageContext& context, const std::string& content, bool show_inv,
                                        const std::optional<std::string>& size) const {
  std::string form = size.value_or("size[8,8.6]") + get_nav_fs(context.nav_titles, context.nav_idx) + content;
  // The hotbar row, slots 1-8, above three rows of eight, slots 9-32.
  if (show_inv) form += "list[current_player;main;0,4.7;8,1;]list[current_player;main;0,5.85;8,3;8]";
  return form;
}

std::string TabdeckTable::get_formspec(Player& player, PageContext& context) {
  // Another pass is needed after a switch to the homepage, because the tabs and the highlighted
  // one depend on context.page.
  for (;;) {
    context.nav.clear();
    context.nav_titles.clear();
    context.nav_idx = 1;
    for (const PageDef* page : pages_unordered) {
      if (page->is_in_nav && !page->is_in_nav(*page, player, context)) continue;
      context.nav.push_back(page->name);
      context.nav_titles.push_back(page->title.value_or(""));
      // The page was just appended, so the list size is its position counted from 1: the third tab
      // gives 3. A page without a tab leaves the index at 1.
      if (page->name == context.page) context.nav_idx = int(context.nav.size());
    }
    const PageDef* page = find(context.page);
    if (!page) page = find(kTabdeckMissingPage);
    if (page) return page->get(*page, player, context);

    const std::string home = get_homepage_name(player);
    // The homepage itself is not registered, so there is nothing left to fall back to.
    if (context.page == home) {
      api_.log().error("[tabdeck] Couldn't find " + in_quotes(context.page) + ", which is also the old page");
      return "";
    }
    // A missing home page would loop for ever: draw nothing instead.
    if (!find(home)) {
      api_.log().error("[tabdeck] Invalid homepage");
      return "";
    }
    api_.log().warning("[tabdeck] Couldn't find " + in_quotes(context.page) + " so switching to homepage");
    // Only the name changes here; on_leave and on_enter are not called for this switch.
    context.page = home;
  }
}

PageContext& TabdeckTable::get_or_create_context(Player& player) {
  auto it = contexts.find(player.player_name());
  if (it != contexts.end()) return it->second;
  PageContext fresh;
  fresh.page = get_homepage_name(player);
  // The returned reference stays valid while other players are added, and ends when on_leave
  // erases the entry.
  return contexts[player.player_name()] = std::move(fresh);
}

void TabdeckTable::set_context(Player& player, PageContext context) {
  contexts[player.player_name()] = std::move(context);
}

void TabdeckTable::set_player_inventory_formspec(Player& player, PageContext* context) {
  // Drawing writes the tab list into the context used. With a context that is not the stored one,
  // the player's stored tabs stay as they were.
  PageContext& ctx = context ? *context : get_or_create_context(player);
  player.set_inventory_formspec(get_formspec(player, ctx));
}

void TabdeckTable::set_page(Player& player, const std::string& page_name) {
  // Looked up before anything changes, so an unknown name leaves the context alone and the old
  // page gets no on_leave.
  const PageDef* next = find(page_name);
  if (!next) {
    api_.log().error("[tabdeck] Invalid page " + in_quotes(page_name));
    return;
  }
  PageContext& context = get_or_create_context(player);
  // The old page's on_leave runs while context.page still names it, and on_enter runs once it
  // names the new page. The old page may be unregistered, hence the check.
  if (const PageDef* old = find(context.page); old && old->on_leave) old->on_leave(*old, player, context);
  context.page = page_name;
  if (next->on_enter) next->on_enter(*next, player, context);
  set_player_inventory_formspec(player, &context);
}

std::string TabdeckTable::get_page(Player& player) {
  auto it = contexts.find(player.player_name());
  // Asking creates no context; a player without one gets the homepage name.
  return it == contexts.end() ? get_homepage_name(player) : it->second.page;
}

void TabdeckTable::on_join(Player& player) {
  if (enabled) set_player_inventory_formspec(player);
}

bool TabdeckTable::on_receive_fields(Player& player, const std::string& formname, const FormFields& fields) {
  // The inventory form has an empty form name; submissions of other forms are passed over.
  if (!formname.empty() || !enabled) return false;
  auto it = contexts.find(player.player_name());
  // Without a context there is no tab list or current page to read the fields against, so the form
  // is drawn and the fields are dropped.
  if (it == contexts.end()) {
    set_player_inventory_formspec(player);
    return false;
  }
  PageContext& context = it->second;
  // A tab change is handled first, so the page's own handler does not see that submission.
  if (auto tab = fields.find(kTabdeckNavField); tab != fields.end() && !context.nav.empty()) {
    const int position = tab_position(tab->second);
    // Positions count from 1: "2" means nav[1], and with three tabs "4" is ignored.
    if (position > 0 && position <= int(context.nav.size()) && find(context.nav[position - 1]))
      set_page(player, context.nav[position - 1]);
    return false;
  }
  const PageDef* page = find(context.page);
  if (page && page->on_player_receive_fields) return page->on_player_receive_fields(*page, player, context, fields);
  return false;
}

} // namespace vk
