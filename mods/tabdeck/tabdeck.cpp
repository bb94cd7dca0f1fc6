/*
 * Sets up the tabbed inventory form: it creates the shared TabdeckTable, adds the crafting page to
 * it and routes player events into it. Joining and leaving players are passed on to the table, and
 * so are submitted form fields, whose handler's answer goes back to the caller.
 */
#include "mods/tabdeck/tabdeck.h"

#include <memory>

#include "engine/players/forms.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/tabdeck/tabdeck_table.h"

namespace vk {

namespace {

// The three-by-three grid, the turned arrow and the result slot above the
// main list, with shift-moves between main and the grid.
std::string crafting_page_content() {
  std::string content =
      "list[current_player;craft;1.75,0.5;3,3;]"
      "image[4.75,1.5;1,1;gui_furnace_arrow_bg.png^[transformR270]"
      "list[current_player;craftpreview;5.75,1.5;1,1;]"
      "listring[current_player;main]listring[current_player;craft]";
  // Eight slot backgrounds side by side, at x 0 to 7.
  for (int x = 0; x < 8; ++x) content += "image[" + std::to_string(x) + ",4.7;1,1;gui_hb_bg.png]";
  return content;
}

void register_crafting_page(TabdeckTable& tabdeck) {
  PageDef page;
  page.title = "Crafting";
  // Runs for each request of the page, so the content string is built anew every time.
  page.get = [&tabdeck](const PageDef&, Player&, PageContext& context) {
    return tabdeck.make_formspec(context, crafting_page_content(), true);
  };
  tabdeck.register_page(kTabdeckCraftingPage, std::move(page));
}

} // namespace

void load_tabdeck(Api& api) {
  // Must come first: the page and the callbacks below hold this table by reference, so it has to
  // outlive them.
  auto& tabdeck = api.modules().set_table("tabdeck", std::make_shared<TabdeckTable>(api));
  register_crafting_page(tabdeck);
  api.players().register_on_joinplayer([&tabdeck](Player& player) { tabdeck.on_join(player); });
  api.players().register_on_leaveplayer(
      [&tabdeck](Player& player, bool) { tabdeck.on_leave(player.player_name()); });
  api.forms().register_on_player_receive_fields(
      [&tabdeck](Player& player, const std::string& formname, const FormFields& fields) {
        return tabdeck.on_receive_fields(player, formname, fields);
      });
}

} // namespace vk
