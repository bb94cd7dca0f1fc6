#include "mods/stairs/stairs_place.h"

#include <cmath>
#include <string>

#include "engine/actions/actions.h"
#include "engine/core/rotation.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"

namespace vk {

uint8_t upside_down_facedir(uint8_t horizontal) {
  static constexpr uint8_t flipped[4] = {20, 23, 22, 21};
  return flipped[horizontal & 3];
}

namespace {

bool is_slab(const std::string& name) { return name.rfind("stairs:slab_", 0) == 0; }

std::string placer_name(const ObjectRef* placer) { return placer && placer->is_player() ? placer->player_name() : ""; }

// The facing of a shape placed by `placer`: away from the player, turned
// over when the exact hit point lies in the upper half of a cell or the
// player points at a node's underside. Rotation 0 without a placer.
uint8_t facing_for(const ObjectRef* placer, const PointedThing& pointed) {
  if (!placer) return 0;
  uint8_t param2 = dir_to_facedir(to_real(pointed.above) - placer->pos());
  const double y = pointed.intersection_point.y;
  const double frac = y - std::floor(y);
  const bool aimed_below = pointed.above.y == pointed.under.y - 1;
  if (aimed_below || (frac > 0 && frac < 0.5)) param2 = upside_down_facedir(param2);
  return param2;
}

} // namespace

ItemStack place_stair_shape(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  return api.actions().item_place_node(std::move(stack), placer, pointed, facing_for(placer, pointed)).stack;
}

ItemStack place_slab(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  const Node under = api.world().get_node(pointed.under);
  if (!is_slab(under.name)) return place_stair_shape(api, std::move(stack), placer, pointed);

  // Right side up on an upside-down slab's top, upside down under a right
  // side up one; else the pointed slab's orientation as it is.
  const uint8_t p = under.param2;
  uint8_t param2 = p;
  if (p >= 20 && pointed.above.y == pointed.under.y + 1) param2 = uint8_t(p - 20);
  else if (p <= 3 && pointed.above.y == pointed.under.y - 1) param2 = uint8_t(p + 20);

  // One item of the held name goes through the engine's placement; the held
  // stack pays for it unless the placer plays creative.
  NodePlacement placed = api.actions().item_place_node(ItemStack(stack.name(), 1), placer, pointed, param2);
  if (placed.pos && !creative_enabled_for(api.modules(), placer_name(placer))) stack.take(1);
  return stack;
}

} // namespace vk
