#pragma once
// The global table "vkt_util": axis placement for pillar-like nodes, the
// plain node placement the extended family's place operations fall back on,
// and single-item transfers between container nodes.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/content/inventory.h"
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
// The pointed node's right-click in place of an item's placement, for a
// placer who does not sneak: its result, or nothing when the pointed node has
// no right-click and the item places as usual.
std::optional<ItemStack> forward_rightclick(Api& api, const ItemStack& stack, ObjectRef* placer,
                                            const PointedThing& pointed);

class VktUtil {
public:
  explicit VktUtil(Api& api) : api_(api) {}

  // The default node placement of the stack's node at the pointed thing
  // (the caller has already let the pointed node take a right-click): into
  // the pointed cell when that is buildable-to, else into the front cell
  // when that is; protection is asked; after-place and the place callbacks
  // run; one item is taken unless the placer plays creative or a callback
  // keeps the stack. Without `param2` the node's own placement rule (its
  // placement parameter, or the facing from the placer) sets it.
  NodePlacement place_node(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                           std::optional<uint8_t> param2 = std::nullopt);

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

  // ---- container transfers, by the nodes' group "container" (2 plain, 3
  // shulker box, 4 furnace, 5 and 6 left and right half of a double
  // container, 7 no transfer). Slot numbers count from 1.

  // The other half of a double container from one half's position, facing
  // 0..3 and side ("right" for the right half, anything else for the left
  // one); nothing for any other facing.
  static std::optional<Pos> get_double_container_neighbor_pos(const Pos& pos, int facing, const std::string& side);
  // Called with (stack, source inventory, source list, destination inventory, destination list).
  using SlotCondition = std::function<bool(const ItemStack&, const Inventory& src, const std::string& src_list,
                                           const Inventory* dst, const std::string& dst_list)>;
  // The first non-empty slot of the source list that passes the condition
  // (any non-empty slot without one), or nothing.
  static std::optional<int> get_eligible_transfer_item_slot(const Inventory& src, const std::string& src_list,
                                                            const Inventory* dst, const std::string& dst_list,
                                                            const SlotCondition& condition = nullptr);
  static std::optional<int> get_first_occupied_inventory_slot(const Inventory& inv, const std::string& list);
  // Moves one item of the slot (-1: the first occupied one) into the
  // destination list; false when the slot is empty or out of range or the
  // destination has no room for that very item.
  bool move_item(Inventory& src, const std::string& src_list, int slot, Inventory& dst,
                 const std::string& dst_list) const;
  // Moves one item between the inventories of two container nodes, lists and
  // slot chosen by the nodes' kinds when not given; true when one moved.
  bool move_item_container(Pos source, Pos destination, const std::optional<std::string>& src_list = std::nullopt,
                           int slot = -1, const std::optional<std::string>& dst_list = std::nullopt);
  // Whether one of the item burns as fuel.
  bool is_fuel(const ItemStack& item) const;
  bool is_fuel(const std::string& itemstring) const;

private:
  Api& api_;
};

// The place operation of a pillar-like node of a module loaded after
// vkt_util: its `rotate_axis`, or the default node placement when the
// module is absent.
std::function<ItemStack(ItemStack, ObjectRef*, const PointedThing&)> axis_place_operation(Api& api);

} // namespace vk
