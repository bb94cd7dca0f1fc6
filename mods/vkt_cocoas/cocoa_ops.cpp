// Planting a pod on a jungle trunk and ripening it.
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_cocoas/vkt_cocoas_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

std::optional<ItemStack> VktCocoas::place(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                          const std::string& plantname) {
  if (pointed.type != PointedThing::Type::node) return std::nullopt;
  World& world = api_.world();
  const Node under = world.get_node(pointed.under);
  const ItemDef* under_def = api_.items().find(under.name);
  if (!under_def || !under_def->is_node()) return std::nullopt;
  // A node with its own right-click gets it first, unless the placer sneaks; its result, even
  // nothing, ends the attempt. Without a placer this step is skipped.
  if (placer && !placer_sneaks(placer) && under_def->on_rightclick)
    return under_def->on_rightclick(pointed.under, under, placer, stack, pointed);

  const Pos target = pointed.above;
  if (under.name != "vkt_core:jungletree" || world.get_node(target).name != "air") return std::nullopt;
  const Pos to_trunk = pointed.under - target;
  // A trunk at (5, 10, 5) and a target at (4, 10, 5) give (1, 0, 0), a side face. A nonzero y
  // means the trunk's top or bottom, where no pod is planted.
  if (to_trunk.y != 0 || !api_.items().registered(plantname)) return std::nullopt;
  const std::string player = placer ? placer->player_name() : "";
  // Comes after the other checks, so a violation is recorded only where a pod would otherwise have
  // been planted.
  if (world.is_protected(target, player)) {
    world.record_protection_violation(target, player);
    return std::nullopt;
  }
  world.set_node(target, Node{plantname, 0, uint8_t(dir_to_facedir(to_real(to_trunk)))});
  api_.effects().sound_play(SoundSpec{"default_place_node", 1.0}, SoundParams{.pos = to_real(target)});
  if (!api_.settings().get_bool("creative_mode", false)) stack.take(1);
  return stack;
}

bool VktCocoas::grow(const Pos& pos) {
  World& world = api_.world();
  const Node node = world.get_node(pos);
  std::string next;
  if (node.name == "vkt_cocoas:cocoa_1")
    next = "vkt_cocoas:cocoa_2";
  else if (node.name == "vkt_cocoas:cocoa_2")
    next = "vkt_cocoas:cocoa_3";
  else
    return false;
  // param2 holds the facing set by place, so it's carried over; resetting it could turn the pod
  // away from its trunk.
  return world.set_node(pos, Node{next, 0, node.param2});
}

} // namespace vk
