#pragma once
// The global table "vkt_util": axis placement for pillar-like nodes and the
// plain node placement the extended family's place operations fall back on.
#include <functional>
#include <optional>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class Api;
class ObjectRef;

// The horizontal facing 0..3 of a look direction: 0 +z, 1 +x, 2 -z, 3 -x.
int dir_to_facedir(const Vec3d& dir);
// Whether the object sneaks; nobody and non-players never do.
bool placer_sneaks(const ObjectRef* placer);

class VktUtil {
public:
  explicit VktUtil(Api& api) : api_(api) {}

  // Places the stack's node at the pointed thing: the pointed node takes a
  // right-click unless the placer sneaks; the node goes into the pointed
  // cell when that is buildable-to, else into the front cell when that is;
  // protection is asked; after-place runs; one item is taken unless the
  // placer plays creative or the after-place operation keeps the stack.
  NodePlacement place_node(ItemStack stack, ObjectRef* placer, const PointedThing& pointed, uint8_t param2 = 0);

  // Axis placement: the stack with one item taken when a node was placed and
  // `infinite` is off; nothing in every other case.
  std::optional<ItemStack> rotate_axis_and_place(ItemStack& stack, ObjectRef* placer, const PointedThing& pointed,
                                                 bool infinite, bool invert);
  // The place operation of pillar-like nodes: creative from the setting
  // "creative_mode", inverted while sneaking; answers the stack it was given.
  ItemStack rotate_axis(ItemStack stack, ObjectRef* placer, const PointedThing& pointed);

  // A plant's placement condition: given the placement cell, the pointed
  // node and the stack, whether placing is allowed (only `true` allows) and
  // optionally the placed node's parameter.
  using PlantCondition =
      std::function<std::pair<bool, std::optional<uint8_t>>(const Pos& place_at, const Node& pointed, const ItemStack&)>;
  using PlaceFn = std::function<ItemStack(ItemStack, ObjectRef*, const PointedThing&)>;
  // A place operation that places the plant only where the condition allows.
  PlaceFn generate_on_place_plant_function(PlantCondition condition);

private:
  bool plays_creative(const ObjectRef* placer) const;
  Api& api_;
};

} // namespace vk
