#pragma once
// The global table "vkt_end": the chorus plant's growth and detach search,
// and the chorus fruit's eating and random teleport.
#include <optional>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;

inline constexpr int MAX_FLOWER_AGE = 5;
inline constexpr const char* kChorusFlower = "vkt_end:chorus_flower";
inline constexpr const char* kChorusFlowerDead = "vkt_end:chorus_flower_dead";
inline constexpr const char* kChorusStem = "vkt_end:chorus_plant";
inline constexpr const char* kChorusFruit = "vkt_end:chorus_fruit";
inline constexpr const char* kEndStone = "vkt_end:end_stone";

class VktEnd {
public:
  explicit VktEnd(Api& api) : api_(api) {}
  Api& api() { return api_; }

  // Digs every chorus group beside `pos` that no longer reaches end stone.
  // Calls made while a search runs (from the after-dig of the nodes it
  // digs) are queued and run by the outermost call, so a large plant never
  // nests one search per node.
  void detach_chorus_plant(const Pos& pos);
  // The after-dig operation of end stone and the chorus nodes.
  void check_detach_chorus_plant(const Pos& pos) { detach_chorus_plant(pos); }

  // One growth step of the flower at `pos`; the positions of the new living flowers.
  std::vector<Pos> grow_chorus_plant_step(const Pos& pos, const Node& node);
  // Grows a whole plant from a flower at `pos` (set there when missing).
  void grow_chorus_plant(const Pos& pos, std::optional<Node> node = std::nullopt);

  // The fruit's place and secondary use: eats it, then teleports the eater.
  ItemStack eat_chorus_fruit(ItemStack stack, ObjectRef* player, const PointedThing& pointed);
  // Moves the player onto a random safe spot nearby; false when none was found.
  bool random_teleport(ObjectRef& player);

private:
  // The searches from the six neighbours of one emptied position.
  void detach_around(const Pos& pos);

  Api& api_;
  bool detaching_ = false;
  std::vector<Pos> detach_queue_;
};

} // namespace vk
