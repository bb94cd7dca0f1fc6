#pragma once
// The global table "vkt_torches": registration of torches as a floor node,
// which is also the item players hold, and a wall node that only the world
// holds. The floor item's place operation picks the form from the clicked
// face and refuses supports a torch cannot stand on.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"

namespace vk {

class Api;

struct TorchDef {
  // The local name: the floor node is "<module>:<substring>", the wall node
  // the same with "_wall" appended, <module> the registering module.
  std::string substring;
  std::string description, longdesc, usagehelp;
  std::string icon; // inventory and wield image of the floor item
  std::string mesh_floor = "vkt_torches_torch_floor.obj";
  std::string mesh_wall = "vkt_torches_torch_wall.obj";
  std::vector<std::string> tiles;
  int light = 14;
  // The floor node's groups; the torch groups are added, and the wall node
  // gets a copy with `torch` 2.
  Groups groups;
  NodeSounds sounds;
  // Further fields, applied to both definitions last, over what was set.
  std::function<void(ItemDef&)> further;
};

class VktTorches {
public:
  explicit VktTorches(Api& api) : api_(api) {}

  void register_torch(TorchDef def);

  // The place operation of a floor item whose wall node is `wall`.
  ItemStack place_torch(const std::string& wall, ItemStack stack, ObjectRef* placer,
                        const PointedThing& pointed) const;

private:
  Api& api_;
};

// Whether the pointed node (not buildable-to) holds a torch mounted with
// wall mounting `mounting` (0 ceiling, 1 floor, 2..5 sides). Unknown nodes
// hold nothing.
bool supports_torch(const ItemDef* pointed_def, const Node& pointed, uint8_t mounting);

} // namespace vk
