/*
 * Rates a cell's liquid from 0 for none, through flowing levels, to 8 for a source.
 */
#include "engine/map/world.h"

namespace vk {

int World::liquid_level(const Pos& p) const {
  const ItemDef& def = def_at(p);
  if (def.liquidtype == LiquidType::source) return 8;
  if (def.liquidtype == LiquidType::flowing) return get_node(p).param2 & 7;
  return 0;
}

} // namespace vk
