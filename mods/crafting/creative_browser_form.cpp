// The browser form: tabs over and under the grid, the grid or the player's
// main list, the hotbar row, the trash, the paging buttons with the scroll
// marker, the search field and the page marker.
#include <algorithm>

#include "engine/core/format.h"
#include "mods/crafting/creative_browser.h"

namespace vk {

namespace {

constexpr double kTopRowY = 0, kBottomRowY = 9.2, kGridY = 1.75;
constexpr double kScrollTop = 2.77, kScrollTravel = 2.78;

std::string image(double x, double y, double w, double h, const std::string& texture) {
  return "image[" + format_real(x) + "," + format_real(y) + ";" + format_real(w) + "," + format_real(h) + ";" +
         texture + "]";
}

std::string tab_buttons(const std::string& shown) {
  std::string out;
  for (const BrowserTab& tab : browser_tabs()) {
    const double x = tab.x;
    const double y = tab.bottom_row ? kBottomRowY : kTopRowY;
    const bool active = shown == tab.page_id;
    if (active)
      out += image(x, y, 1, 1, std::string("crafting_creative_active.png") + (tab.bottom_row ? "^[transformFY" : ""));
    out += image(x, y, 1, 1, active ? "crafting_creative_bg.png" : "crafting_creative_bg_dark.png");
    out += "image_button[" + format_real(x) + "," + format_real(y) + ";1,1;" + tab.icon + ";" + tab.field +
           ";;false;false]";
  }
  return out;
}

// The marker's top runs from 2.77 on page 1 to 5.55 on the last page,
// held inside the bar for pages past a shortened count.
double scroll_marker_top(int page_number, double page_count) {
  if (page_count < 2) return kScrollTop;
  const double top = kScrollTop + kScrollTravel * (page_number - 1) / (page_count - 1);
  return std::clamp(top, kScrollTop, kScrollTop + kScrollTravel);
}

} // namespace

std::string CreativeBrowser::browser_form(int start_index, int page_number, const std::string& shown,
                                          double page_count) const {
  std::string form = "size[14,10.3]bgcolor[#080808BB;true]"
                     "background[-0.2,-0.3;14.4,10.9;crafting_inventory_creative_13x6.png]";
  form += tab_buttons(shown);
  form += image(0, 1.05, 6, 0.6, "fnt_" + shown + ".png");
  if (shown == kInventoryTab) {
    form += image(0, kGridY, 13, 3, "crafting_creative_bg.png");
    form += "list[current_player;main;0," + format_real(kGridY) + ";13,3;]";
  } else {
    form += std::string("list[detached:") + kSharedList + ";main;0," + format_real(kGridY) + ";13,6;" +
            std::to_string(start_index) + "]";
  }
  form += "list[current_player;main;0,8.05;9,1;]";
  form += std::string("list[detached:") + kBrowserTrash + ";main;12,8.05;1,1;]";
  form += image(12, 8.05, 1, 1, "crafting_creative_trash.png");
  form += "image_button[13.1,1.9;0.8,0.8;crafting_btn_up.png;creative_prev;;false;false;crafting_btn_up_pressed.png]";
  form += image(13.1, scroll_marker_top(page_number, page_count), 0.8, 1.2, "crafting_btn_scroll.png");
  form += "image_button[13.1,6.95;0.8,0.8;crafting_btn_down.png;creative_next;;false;false;"
          "crafting_btn_down_pressed.png]";
  if (shown == kSearchTab) form += std::string("field[6.3,1.25;5.5,0.6;") + kSearchField + ";;]";
  return form + "p" + std::to_string(page_number);
}

} // namespace vk
