/*
 * Keeps older entry points of the table working by passing them on to current engine calls or by
 * filling old fields from current values.
 */
#include "mods/default/legacy.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/map/area_protection.h"
#include "engine/objects/falling_node.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"

namespace vk {

// The texture is ignored, and an unknown node name changes nothing beyond the logged line.
void DefaultTable::register_falling_node(const std::string& node_name, const std::string& /*texture*/) const {
  // Compiled callers leave no backtrace to log, so the warning stands alone.
  api.log().error("WARNING: default.register_falling_node is deprecated");
  // Set directly in the stored definition: the node is neither registered
  // again nor overridden.
  if (ItemDef* def = api.items().find_mutable(node_name)) def->groups["falling_node"] = 1;
}

// The falling node starts with both params 0 and empty metadata; whatever stands at the position
// is not read.
void DefaultTable::spawn_falling_node(Pos pos, const std::string& node_name) const {
  add_falling_node(api.objects(), pos, Node{node_name, 0, 0}, NodeMeta());
}

// Warns on each call, then returns the engine query's answer unchanged.
bool DefaultTable::intersects_protection(Pos min, Pos max, const std::string& player, int interval) const {
  api.log().warning("default.intersects_protection is deprecated: use the engine's area protection query "
                    "(is_area_protected) instead");
  return is_area_protected(api.world(), min, max, player, interval);
}

// Values are taken once, so the survival form must be set beforehand. A liquid that is not
// registered leaves its viscosity field as it was.
void set_legacy_names(DefaultTable& table) {
  table.gui_suvival_form = table.gui_survival_form;
  table.gui_bg.clear();
  table.gui_bg_img.clear();
  table.gui_slots.clear();
  const ItemRegistry& items = table.api.items();
  if (const ItemDef* water = items.find("default:water_source")) table.WATER_VISC = water->liquid_viscosity;
  if (const ItemDef* lava = items.find("default:lava_source")) table.LAVA_VISC = lava->liquid_viscosity;
}

} // namespace vk
