/*
 * Builds the form texts for the inventory, workbench, furnace and chest screens by joining
 * strings. Each screen starts from a common frame and adds its own slots and the player's main
 * list. The functions keep no state, so the same arguments give the same text.
 */
#include "mods/crafting/crafting_forms.h"

#include "engine/core/format.h"
#include "engine/players/forms.h"

namespace vk {
namespace {

// The frame every screen shares: nine wide, a dark translucent backdrop
// behind the background image.
std::string frame(const std::string& background) {
  return "size[9,8.6]bgcolor[#080808BB;true]background[5,5;1,1;" + background + ";true]";
}

// The player's main list: slots 10-36 in three rows of nine above the
// hotbar row, slots 1-9.
std::string player_main_list(double top) {
  // The start index counts from 0, so 9 means slot 10. With top 4.5 the hotbar row lands at 7.75.
  return "list[current_player;main;0," + format_real(top) + ";9,3;9]" + "list[current_player;main;0," +
         format_real(top + 3.25) + ";9,1;]";
}

// Burning and idle furnaces share this layout and differ just in the flame image.
std::string furnace_form(const std::string& flame_image) {
  return frame("crafting_formspec_bg.png") + "background[-0.19,-0.25;9.4,9.4;crafting_inventory_furnace.png]" +
         "list[context;src;2,0.5;1,1;]" + "image[2,1.5;1,1;" + flame_image + "]" + "list[context;fuel;2,2.5;1,1;]" +
         "list[context;dst;5,1.5;1,1;]" + player_main_list(4.5);
}

// The location is "context" or a node's form name; the layout is the same for both.
std::string chest_form_of(const std::string& location) {
  return frame("crafting_formspec_bg.png") + "background[-0.19,-0.25;9.4,9.4;crafting_inventory_chest.png]" +
         "list[" + location + ";main;0,0.3;9,4;]" + player_main_list(4.85);
}

} // namespace

std::string survival_inventory_form(const std::string& preview_image) {
  // Start indexes 1 and 4 pick slots 2-3 and 5-6 of the craft list. The marker must stay last,
  // where the close rule reads it.
  return frame("crafting_formspec_bg.png") + "image[0,0;2,4;" + preview_image + "]" +
         "list[current_player;craft;3,1;2,1;1]" + "list[current_player;craft;3,2;2,1;4]" +
         "list[current_player;craftpreview;6,1.5;1,1;]" + player_main_list(4.5) + kInventoryFormMarker;
}

std::string workbench_form() {
  return frame("crafting_formspec_workbench.png") + "list[current_player;craft;2,0.5;3,3;]" +
         "list[current_player;craftpreview;6,1.5;1,1;]" + player_main_list(4.5) + kWorkbenchFormMarker;
}

std::string furnace_active_form(int fuel_percent, int /*item_percent*/) {
  // A fuel percent of 30 lays the lower 70 percent of the flame over the background.
  return furnace_form("crafting_furnace_fire_bg.png^[lowpart:" + std::to_string(100 - fuel_percent) +
                      ":default_furnace_fire_fg.png");
}

std::string furnace_inactive_form() { return furnace_form("crafting_furnace_fire_bg.png"); }

std::string chest_form() { return chest_form_of("context"); }

std::string chest_form_at(const Pos& pos) { return chest_form_of(node_form_name(pos)); }

} // namespace vk
