/*
 * Keeps the table of dyes and sets the module up from it. The same rows feed the item registration
 * and the map from unicolor group back to dye name, so a new row reaches both. Loading first
 * creates the shared table, whose constructor fills that map, then registers the items, whose
 * callbacks refer to the table, and last adds the recipes.
 */
#include "mods/vkt_dye/vkt_dye.h"

#include <memory>
#include <string>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_dye/vkt_dye_items.h"
#include "mods/vkt_dye/vkt_dye_table.h"

namespace vk {

// The rows are built at the first call and live until the program ends, so callers may keep the
// returned reference. A row's name becomes part of the item name, which the recipes spell out
// again: renaming one means changing both. Image names stand without ".png", which is added at
// registration.
const std::vector<VktDyeRow>& vkt_dye_rows() {
  // Registration order. The internal names do not follow the descriptions
  // everywhere ("grey" is light grey, "green" is lime).
  static const std::vector<VktDyeRow> rows = {
      {"white", "vkt_dye_white", "Bone Meal", "basecolor_white", "excolor_white", "unicolor_white"},
      {"grey", "dye_grey", "Light Grey Dye", "basecolor_grey", "excolor_grey", "unicolor_grey"},
      {"dark_grey", "dye_dark_grey", "Grey Dye", "basecolor_grey", "excolor_darkgrey", "unicolor_darkgrey"},
      {"black", "vkt_dye_black", "Ink Sac", "basecolor_black", "excolor_black", "unicolor_black"},
      {"violet", "dye_violet", "Purple Dye", "basecolor_magenta", "excolor_violet", "unicolor_violet"},
      {"blue", "vkt_dye_blue", "Lapis Lazuli", "basecolor_blue", "excolor_blue", "unicolor_blue"},
      {"lightblue", "vkt_dye_light_blue", "Light Blue Dye", "basecolor_blue", "excolor_blue", "unicolor_light_blue"},
      {"cyan", "dye_cyan", "Cyan Dye", "basecolor_cyan", "excolor_cyan", "unicolor_cyan"},
      {"dark_green", "dye_dark_green", "Cactus Green", "basecolor_green", "excolor_green", "unicolor_dark_green"},
      {"green", "vkt_dye_lime", "Lime Dye", "basecolor_green", "excolor_green", "unicolor_green"},
      {"yellow", "dye_yellow", "Dandelion Yellow", "basecolor_yellow", "excolor_yellow", "unicolor_yellow"},
      {"brown", "vkt_dye_brown", "Cocoa Beans", "basecolor_brown", "excolor_orange", "unicolor_dark_orange"},
      {"orange", "dye_orange", "Orange Dye", "basecolor_orange", "excolor_orange", "unicolor_orange"},
      {"red", "dye_red", "Rose Red", "basecolor_red", "excolor_red", "unicolor_red"},
      {"magenta", "dye_magenta", "Magenta Dye", "basecolor_magenta", "excolor_red_violet", "unicolor_red_violet"},
      {"pink", "dye_pink", "Pink Dye", "basecolor_red", "excolor_red", "unicolor_light_red"},
  };
  return rows;
}

// Looks at all three group names of a row but keeps only those that start with "unicolor_". Base
// and extended colours are shared by several dyes and could not name a single one. `emplace` keeps
// the first entry, so if two rows had the same unicolor group, the earlier would win.
VktDye::VktDye(Api& api) : api_(api) {
  for (const VktDyeRow& row : vkt_dye_rows())
    for (const char* group : {row.basecolor, row.excolor, row.unicolor})
      if (std::string(group).rfind("unicolor_", 0) == 0) unicolor_rows_.emplace(group, row.name);
}

// "unicolor_dark_orange" gives "vkt_dye:brown"; a group outside the map, such as "basecolor_red",
// gives nothing.
std::optional<std::string> VktDye::unicolor_to_dye(const std::string& group) const {
  auto it = unicolor_rows_.find(group);
  if (it == unicolor_rows_.end()) return std::nullopt;
  return "vkt_dye:" + it->second;
}

void load_vkt_dye(Api& api) {
  VktDye& dye = api.modules().set_table("vkt_dye", std::make_shared<VktDye>(api));
  register_vkt_dye_items(dye);
  register_vkt_dye_recipes(api.crafts());
}

} // namespace vk
