#pragma once
// The global table "vkt_farming": the plant list with its growth rule, the
// growth step that bone meal also calls, seed planting, and the soil the
// hoes make.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/translate.h"
#include "engine/core/vec.h"
#include "engine/map/node_matcher.h"

namespace vk {

class Api;
class ObjectRef;

// What `add_gourd` needs to know of one gourd.
struct GourdParams {
  std::string full_unconnected_stem;   // the mature stem that is not bent; the gourd rule runs on it
  std::string connected_stem_basename; // + "_r", "_l", "_t", "_b": bent towards x+1, x-1, z+1, z-1
  std::string stem_itemstring;         // the name `stem_def` is registered under
  ItemDef stem_def;                    // unset fields get the mature stem defaults
  DropSpec stem_drop;
  std::string gourd_itemstring;
  ItemDef gourd_def;
  double grow_interval;
  int grow_chance;
  std::string connected_stem_texture;
  std::function<void(const Pos&)> on_construct_extra; // run last in the gourd's construct
};

struct RgbColor {
  int red, green, blue;
};

class VktFarming {
public:
  explicit VktFarming(Api& api) : api_(api) {}

  struct Plant {
    std::string full_grown;         // what the plant becomes past its last stage
    std::vector<std::string> names; // the stage nodes, youngest first
  };

  // Records the plant (replacing one of the same identifier) and registers
  // its growth rule "Farming plant growth (<identifier>)" on the stages.
  void add_plant(const std::string& identifier, const std::string& full_grown, std::vector<std::string> names,
                 double interval, int chance);
  const Plant* plant(const std::string& identifier) const;
  // Advances the plant at `pos` by `stages`; true when the node was replaced.
  // Refuses (false) an unknown identifier, a node that is no stage of that
  // plant, fewer than one stage, and without `ignore_light` a cell that is
  // unloaded or lit below 10.
  bool grow_plant(const std::string& identifier, const Pos& pos, const Node& node, int stages = 1,
                  bool ignore_light = false);
  // The seeds' place operation: plants `plantname` in the front cell above
  // farmland. The stack when it planted or a right-click took the click;
  // nothing when it did not plant.
  std::optional<ItemStack> place_seed(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                      const std::string& plantname);

  // Registers the gourd node, the mature and the four bent stems and the
  // gourd rule "Grow gourd stem to gourd (<stem> → <gourd>)".
  void add_gourd(GourdParams gourd);
  // The colour of stem stage `step` of `step_count`: "#RRGGBB".
  static std::string stem_color(const RgbColor& start, const RgbColor& end, int step, int step_count);
  // The golem checks of the creature module, run where a carved pumpkin or
  // jack o'lantern is constructed.
  void golem_checks(const Pos& pos);

  // What a hoe does to the node at `pos` for `player`: cultivatable 2 under
  // air becomes farmland, cultivatable 1 under air dirt. True when changed.
  bool create_soil(const Pos& pos, const std::string& player);

  // The farmland's "wet": missing or not a number reads 0, else clamped to 0..7.
  int wetness(const Pos& pos) const;
  // One pass of "Farmland hydration" on the farmland at `pos`.
  void hydrate(const Pos& pos, const Node& node);

  Api& api() const { return api_; }
  Translator S{"vkt_farming"};

private:
  bool refused_by_protection(const Pos& pos, const std::string& player) const;
  bool water_near(const Pos& pos);

  Api& api_;
  std::unordered_map<std::string, Plant> plants_;
  std::optional<NodeMatcher> water_; // group water, resolved once all modules loaded
  bool golem_warning_given_ = false;
};

VktFarming* find_vkt_farming(Api& api);

} // namespace vk
