#include "mods/stairs/stairs_place.h"

#include <cmath>
#include <string>

#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/server/api.h"

namespace vk {

uint8_t facedir_from_dir(const Vec3d& dir) {
  if (std::abs(dir.x) > std::abs(dir.z)) return dir.x < 0 ? 3 : 1;
  return dir.z < 0 ? 2 : 0;
}

uint8_t upside_down_facedir(uint8_t horizontal) {
  static constexpr uint8_t flipped[4] = {20, 23, 22, 21};
  return flipped[horizontal & 3];
}

namespace {

bool sneaking(const ObjectRef* placer) {
  auto* player = dynamic_cast<const Player*>(placer);
  return player && player->controls().sneak;
}

std::string placer_name(const ObjectRef* placer) { return placer && placer->is_player() ? placer->player_name() : ""; }

// Sets the held node at `target` with `param2` when the cell takes it (loaded,
// buildable-to, not protected against the placer), runs its after-place
// operation and takes one item unless that operation keeps the stack.
bool place_at(Api& api, ItemStack& stack, ObjectRef* placer, const PointedThing& pointed, const Pos& target,
              uint8_t param2) {
  World& world = api.world();
  auto current = world.get_node_or_nothing(target);
  if (!current || !world.def_at(target).buildable_to) return false;
  std::string who = placer_name(placer);
  if (world.is_protected(target, who)) {
    world.record_protection_violation(target, who);
    return false;
  }
  std::string name = stack.name();
  if (!world.set_node(target, Node{name, 0, param2})) return false;
  const ItemDef* def = api.items().find(name);
  bool keep = def && def->after_place_node && def->after_place_node(target, placer, stack, pointed);
  if (!keep) stack.take(1);
  return true;
}

// The ordinary placement of a node item with a facing: the pointed node's
// right-click operation takes the click unless the placer sneaks; the node
// goes into the pointed cell when that is buildable-to, else in front of it.
ItemStack place_with_facing(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                            uint8_t param2) {
  World& world = api.world();
  const ItemDef& under_def = world.def_at(pointed.under);
  if (under_def.on_rightclick && !sneaking(placer))
    return under_def.on_rightclick(pointed.under, world.get_node(pointed.under), placer, stack, pointed);
  Pos target = under_def.buildable_to ? pointed.under : pointed.above;
  place_at(api, stack, placer, pointed, target, param2);
  return stack;
}

bool is_slab(const std::string& name) { return name.rfind("stairs:slab_", 0) == 0; }

} // namespace

ItemStack place_stair_shape(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  const Pos& under = pointed.under;
  const Pos& above = pointed.above;
  uint8_t param2 = 0;
  if (placer) {
    param2 = facedir_from_dir(to_real(above) - placer->pos());
    double y = pointed.intersection_point.y;
    double frac = y - std::floor(y);
    bool aimed_below = under.y - 1 == above.y;
    if (aimed_below || (frac > 0 && frac < 0.5)) param2 = upside_down_facedir(param2);
  }
  return place_with_facing(api, std::move(stack), placer, pointed, param2);
}

ItemStack place_slab(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  Node under = world.get_node(pointed.under);
  if (!is_slab(under.name)) return place_stair_shape(api, std::move(stack), placer, pointed);

  const Pos& above = pointed.above;
  uint8_t p = under.param2;
  uint8_t param2 = p;
  if (p >= 20 && above.y == pointed.under.y + 1) param2 = p - 20;
  else if (p <= 3 && above.y == pointed.under.y - 1) param2 = p + 20;
  place_at(api, stack, placer, pointed, above, param2);
  return stack;
}

} // namespace vk
