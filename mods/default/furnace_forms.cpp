#include "mods/default/furnace_forms.h"

#include <string>

#include "mods/default/default_table.h"

namespace vk {

namespace {

constexpr const char* kFlameBg = "default_furnace_fire_bg.png";
constexpr const char* kArrowBg = "gui_furnace_arrow_bg.png";

std::string furnace_form(const std::string& flame, const std::string& arrow) {
  return "size[8,8.5]"
         "list[context;src;2.75,0.5;1,1;]"
         "list[context;fuel;2.75,2.5;1,1;]"
         "image[2.75,1.5;1,1;" +
         flame + "]image[3.75,1.5;1,1;" + arrow +
         "]"
         "list[context;dst;4.75,0.96;2,2;]"
         "list[current_player;main;0,4.25;8,1;]"
         "list[current_player;main;0,5.5;8,3;8]"
         // Shift-click rings: output, source and fuel each with the main list.
         "listring[context;dst]listring[current_player;main]"
         "listring[context;src]listring[current_player;main]"
         "listring[context;fuel]listring[current_player;main]" +
         DefaultTable::get_hotbar_bg(0, 4.25);
}

} // namespace

std::string furnace_active_formspec(int fuel_percent, int item_percent) {
  // The foreground covers the lower part of the background: the unburnt
  // share of the fuel, and the cooked share of the item before the turn.
  const std::string flame =
      std::string(kFlameBg) + "^[lowpart:" + std::to_string(100 - fuel_percent) + ":default_furnace_fire_fg.png";
  const std::string arrow = std::string(kArrowBg) + "^[lowpart:" + std::to_string(item_percent) +
                            ":gui_furnace_arrow_fg.png^[transformR270";
  return furnace_form(flame, arrow);
}

std::string furnace_inactive_formspec() { return furnace_form(kFlameBg, std::string(kArrowBg) + "^[transformR270"); }

} // namespace vk
