/*
 * Turns a click on a node into a placed node for pillar-like nodes and plants, and passes clicks
 * on to nodes that have a right-click of their own. Both place operations choose the pointed cell
 * if it is buildable-to, otherwise the cell in front. Axis placement sets the node itself, so it
 * also asks for protection and takes the item, while plants go through place_node to the engine's
 * placement. load_vkt_util puts one VktUtil in the module table, where axis_place_operation finds
 * it at the time of placing.
 */
#include "mods/vkt_util/vkt_util.h"

#include <cmath>
#include <memory>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// The cast is valid only because is_player is asked first; a null or non-player object gives
// nullptr.
const Player* as_player(const ObjectRef* o) { return o && o->is_player() ? static_cast<const Player*>(o) : nullptr; }

std::string placer_name(const ObjectRef* placer) {
  const Player* p = as_player(placer);
  return p ? p->player_name() : "";
}

// The axis that the clicked face lies across: 0 x, 1 y, 2 z.
int clicked_axis(const PointedThing& pt) {
  // under and above differ along the axis of the clicked face: a top face at y 4 has above at y 5
  // and gives 1. If neither x nor y differs, the answer is z.
  if (pt.under.x != pt.above.x) return 0;
  if (pt.under.y != pt.above.y) return 1;
  return 2;
}

} // namespace

int dir_to_facedir(const Vec3d& dir) {
  // Only the larger horizontal part counts: (-0.8, 0.5, 0.3) gives 3. A tie goes to z, so a look
  // straight up, with x and z at 0, gives 0.
  if (std::abs(dir.x) > std::abs(dir.z)) return dir.x < 0 ? 3 : 1;
  return dir.z < 0 ? 2 : 0;
}

bool placer_sneaks(const ObjectRef* placer) {
  const Player* p = as_player(placer);
  return p && p->controls().sneak;
}

std::optional<ItemStack> forward_rightclick(Api& api, const ItemStack& stack, ObjectRef* placer,
                                            const PointedThing& pointed) {
  if (!placer || placer_sneaks(placer) || pointed.type != PointedThing::Type::node) return std::nullopt;
  const Node under = api.world().get_node(pointed.under);
  const ItemDef* def = api.items().find(under.name);
  if (!def || !def->on_rightclick) return std::nullopt;
  return def->on_rightclick(pointed.under, under, placer, stack, pointed);
}

NodePlacement VktUtil::place_node(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                  std::optional<uint8_t> param2) {
  return api_.actions().item_place_node(std::move(stack), placer, pointed, param2);
}

std::optional<ItemStack> VktUtil::rotate_axis_and_place(ItemStack& stack, ObjectRef* placer,
                                                        const PointedThing& pointed, bool infinite, bool invert) {
  if (pointed.type != PointedThing::Type::node) return std::nullopt;
  World& world = api_.world();
  const ItemRegistry& items = api_.items();
  auto under = world.get_node_or_nothing(pointed.under);
  if (!under) return std::nullopt;
  const ItemDef* under_def = items.find(under->name);
  if (under_def && under_def->on_rightclick) {
    // The handler's answer is not used; the stack stays as the handler left it.
    under_def->on_rightclick(pointed.under, *under, placer, stack, pointed);
    return std::nullopt;
  }
  const Player* player = as_player(placer);
  // Without a player the facing is 0; it matters only for an inverted click on a top or bottom
  // face.
  int facing = player ? dir_to_facedir(player->look_dir()) : 0;
  int axis = clicked_axis(pointed);
  // The front cell has to exist even when the target turns out to be the pointed cell.
  if (!world.get_node_or_nothing(pointed.above)) return std::nullopt;
  Pos target = under_def && under_def->buildable_to ? pointed.under : pointed.above;
  std::string name = placer_name(placer);
  // The node is set directly further down, so protection has to be asked here, before the world
  // changes.
  if (world.is_protected(target, name)) {
    world.record_protection_violation(target, name);
    return std::nullopt;
  }
  const ItemDef* target_def = items.find(world.get_node(target).name);
  // The front cell has not been tested until now; an unknown node there stops the placement too.
  if (!target_def || !target_def->buildable_to) return std::nullopt;

  // A top or bottom face gives upright, and a side face lays the node along that face's axis.
  // Inverting swaps this: a side gives upright, and a top face follows the look direction, so
  // facing 1 gives 12 and facing 0 gives 6.
  constexpr uint8_t upright = 0, along_x = 12, along_z = 6;
  uint8_t rotation = upright;
  if (axis == 1)
    rotation = !invert ? upright : (facing == 1 || facing == 3) ? along_x : along_z;
  else if (axis == 0)
    rotation = invert ? upright : along_x;
  else
    rotation = invert ? upright : along_z;
  if (!world.set_node(target, Node{stack.name(), 0, rotation})) return std::nullopt;
  // With infinite on, the answer is nothing although a node was placed, and the stack stays whole.
  if (infinite) return std::nullopt;
  stack.take(1);
  return stack;
}

ItemStack VktUtil::rotate_axis(ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  bool infinite = api_.settings().get_bool("creative_mode", false);
  // The answer can be dropped because the stack is passed by reference and has already lost its
  // item if one was taken.
  rotate_axis_and_place(stack, placer, pointed, infinite, placer_sneaks(placer));
  return stack;
}

VktUtil::PlaceFn VktUtil::generate_on_place_plant_function(PlantCondition condition) {
  // The returned function keeps a pointer to this VktUtil, which must outlive it.
  return [this, condition = std::move(condition)](ItemStack stack, ObjectRef* placer, const PointedThing& pt) {
    if (pt.type != PointedThing::Type::node) return stack;
    World& world = api_.world();
    const ItemRegistry& items = api_.items();
    const Node under = world.get_node(pt.under);
    const ItemDef* under_def = items.find(under.name);
    if (placer && !placer_sneaks(placer) && under_def && under_def->on_rightclick)
      return under_def->on_rightclick(pt.under, under, placer, stack, pt);
    const ItemDef* front_def = items.find(world.get_node(pt.above).name);
    if (!under_def || !front_def) return stack;
    Pos place_at;
    if (under_def->buildable_to)
      place_at = pt.under;
    else if (front_def->buildable_to)
      place_at = pt.above;
    else
      return stack;
    // The condition runs only once a buildable-to cell is found, and it gets that cell together
    // with the node that was clicked, which may be a different one.
    auto [allowed, param2] = condition(place_at, under, stack);
    if (!allowed) return stack;
    const ItemDef* item = items.find(stack.name());
    NodePlacement placed = place_node(stack, placer, pt, param2);
    // No position means that nothing was placed, so no sound is played.
    if (placed.pos && item && !item->sound.place.empty())
      api_.effects().sound_play(SoundSpec{item->sound.place.name, 1.0}, SoundParams{.pos = to_real(pt.above)});
    return placed.stack;
  };
}

void load_vkt_util(Api& api) { api.modules().set_table("vkt_util", std::make_shared<VktUtil>(api)); }

std::function<ItemStack(ItemStack, ObjectRef*, const PointedThing&)> axis_place_operation(Api& api) {
  return [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
    // The table is looked up at each placement, so a node definition may be built before it
    // exists.
    VktUtil* util = api.modules().table<VktUtil>("vkt_util");
    return util ? util->rotate_axis(std::move(stack), placer, pointed)
                : api.actions().item_place_node(std::move(stack), placer, pointed).stack;
  };
}

} // namespace vk
