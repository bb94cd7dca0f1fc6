#pragma once
// The table "farming": the base family's hoes and multi-stage plants. Plants
// grow on node timers: every seed and stage node's timer runs `grow_plant`,
// which checks soil and light and swaps the node for its next stage. Stages
// grow in light `minlight` to `maxlight` only; the base plants stop at 14, so
// they never grow in full sunlight (15) and need a roof or shade by day.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;

struct HoeDef {
  std::string description = "Hoe";
  std::string inventory_image = "unknown_item.png";
  double max_uses = 30; // below 2 (or not finite) becomes 2, not a number 30
  std::vector<std::vector<std::string>> recipe; // shaped; empty: from `material`
  std::string material;                         // item or group string; empty: no recipe
  Groups groups;
};

struct PlantDef {
  std::string description = "Seed"; // of the seed
  std::string inventory_image = "unknown_item.png";
  std::optional<double> steps;      // growth stages; a whole number of at least 1
  int minlight = 1, maxlight = 14;
  std::vector<std::string> fertility;           // soil groups the seed germinates on
  Groups groups{{"flammable", 2}};              // of the harvest item
  ParamType2 paramtype2 = ParamType2::none;     // of the stage nodes
  std::optional<uint8_t> place_param2;          // the node parameter every stage gets
};

struct PlantNames {
  std::string seed, harvest;
};

struct FarmingTable {
  std::string path; // the module's folder
  // By plant name ("farming:wheat"), with the defaults filled in.
  std::map<std::string, PlantDef> registered_plants;

  // The hoe's primary use: tills the pointed soil; nothing when refused.
  std::function<std::optional<ItemStack>(ItemStack stack, ObjectRef* user, const PointedThing& pointed, int uses)>
      hoe_on_use;
  std::function<void(const std::string& name, HoeDef def)> register_hoe;
  // Plants `plant_name` on the pointed farmland; nothing after a protection refusal.
  std::function<std::optional<ItemStack>(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                         const std::string& plant_name)>
      place_seed;
  // The timer operation of every seed and stage node; restarts its own timer.
  std::function<void(Pos pos, double elapsed)> grow_plant;
  // "module:plant"; nothing, registering nothing, without a valid `steps`.
  std::function<std::optional<PlantNames>(const std::string& name, PlantDef def)> register_plant;
};

} // namespace vk
