#include "mods/vkt_stairs/vkt_stairs_place.h"

#include <cmath>
#include <optional>

#include "engine/actions/actions.h"
#include "engine/core/rotation.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/stairs/stairs_place.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// The cell the default placement fills: the pointed cell when it can be
// built into, else the one in front of the pointed face.
Pos target_cell(World& world, const PointedThing& pointed) {
  return world.def_at(pointed.under).buildable_to ? pointed.under : pointed.above;
}

// Aimed at a node's underside, or at the upper half of a side face (a hit
// exactly at mid-height counts as the lower half).
bool aims_upper_half(const PointedThing& pointed, const Pos& target) {
  if (pointed.under == Pos{target.x, target.y + 1, target.z}) return true;
  if (pointed.under == target) return false;
  const double y = pointed.intersection_point.y;
  const double hit = y - std::floor(y);
  return hit > 0 && hit < 0.5;
}

bool lacks_bypass(const ObjectRef* placer) {
  const auto* player = dynamic_cast<const Player*>(placer);
  return !player || !player->has_privilege("protection_bypass");
}

} // namespace

ItemStack place_vkt_stair(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  if (auto clicked = forward_rightclick(api, stack, placer, pointed)) return *clicked;
  const Pos target = target_cell(api.world(), pointed);
  uint8_t facing = placer ? dir_to_facedir(to_real(target) - placer->pos(), false) : 0;
  if (aims_upper_half(pointed, target)) facing = upside_down_facedir(facing);
  return api.actions().item_place_node(std::move(stack), placer, pointed, facing).stack;
}

ItemStack place_vkt_slab(Api& api, const SlabTrio& trio, ItemStack stack, ObjectRef* placer,
                         const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  World& world = api.world();
  const Node under = world.get_node(pointed.under);
  const ItemDef& under_def = world.def_at(pointed.under);
  const std::string wielded = stack.name();
  const bool creative = api.settings().get_bool("creative_mode", false);
  const Pos target = target_cell(world, pointed);
  const int face_y = target.y - pointed.under.y;
  const bool same_kind =
      wielded == under.name || wielded == under_def.field<std::string>("_vkt_other_slab_half", "");
  const bool upper = under_def.groups.count("slab_top") && under_def.groups.at("slab_top") != 0;
  const bool onto_free_face = (!upper && face_y == 1) || (upper && face_y == -1);
  if (same_kind && onto_free_face && target != pointed.under) {
    const std::string name = placer ? placer->player_name() : "";
    if (world.is_protected(pointed.under, name) && lacks_bypass(placer)) {
      world.record_protection_violation(pointed.under, name);
      return stack;
    }
    world.set_node(pointed.under, Node{trio.double_, 0, under.param2});
    if (!creative) stack.take(1);
    return stack;
  }

  if (auto clicked = forward_rightclick(api, stack, placer, pointed)) return *clicked;
  // The placed half follows the aim; a slab of either half in hand places as
  // this trio's upper slab when aimed high, and comes back under its own name.
  ItemStack copy = stack;
  if (aims_upper_half(pointed, target)) copy.set_name(trio.upper);
  ItemStack left = api.actions().item_place_node(std::move(copy), placer, pointed, uint8_t{0}).stack;
  if (!left.empty()) left.set_name(wielded);
  return left;
}

} // namespace vk
