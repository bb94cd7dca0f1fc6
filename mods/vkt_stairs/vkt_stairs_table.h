#pragma once
// The global table "vkt_stairs": registration of the extended family's
// stairs and slab trios (lower, upper and double slab) and the corner-stair
// helper. Every name begins "vkt_stairs:", whichever module calls.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/translate.h"

namespace vk {

class Api;

// What a stair or slab looks like. With an item name as recipe item, each
// part left out is taken from that item's definition before any group is
// added; with a "group:" recipe item the caller gives all four.
struct StairLook {
  std::optional<Groups> groups;
  std::optional<std::vector<std::string>> images;
  std::optional<NodeSounds> sounds;
  std::optional<double> hardness;
};

// The corner-stair helper: an inner and an outer corner stair for every
// stair, and the placement that turns a new stair into one of them.
class VktCornerStair {
public:
  explicit VktCornerStair(Api& api) : api_(api) {}
  // Registers "<stair>_inner" and "<stair>_outer" from the stair's
  // definition; `texture_override` ("woodlike") is kept as texture data.
  void add(const std::string& stair, const std::optional<std::string>& texture_override);
  // Turns the stair just placed at `pos` into a corner stair when a stair at
  // right angles to it stands directly in front (outer) or behind (inner).
  void shape_placed(const Pos& pos);

private:
  Api& api_;
  std::set<std::string> stairs_;
};

class VktStairs {
public:
  explicit VktStairs(Api& api) : cornerstair(api), api_(api) {}

  VktCornerStair cornerstair;

  void register_stair(const std::string& subname, const std::string& recipeitem, StairLook look,
                      const std::string& description,
                      const std::optional<std::string>& corner_stair_texture_override = std::nullopt);
  void register_slab(const std::string& subname, const std::string& recipeitem, StairLook look,
                     const std::string& description,
                     const std::optional<std::string>& double_description = std::nullopt);
  void register_stair_and_slab(const std::string& subname, const std::string& recipeitem, StairLook look,
                               const std::string& desc_stair, const std::string& desc_slab,
                               const std::optional<std::string>& double_description = std::nullopt,
                               const std::optional<std::string>& corner_stair_texture_override = std::nullopt);
  // Stairs and slabs of a registered node: its tool-kind groups, tiles,
  // sounds and hardness, with the node as recipe item.
  void register_stair_and_slab_simple(const std::string& subname, const std::string& sourcenode,
                                      const std::string& desc_stair, const std::string& desc_slab,
                                      const std::optional<std::string>& desc_double_slab = std::nullopt,
                                      const std::optional<std::string>& corner_stair_texture_override = std::nullopt);

private:
  // The look with the parts left out taken from the recipe item; a named
  // recipe item that is not registered stops loading.
  StairLook completed(const std::string& subname, const std::string& recipeitem, StairLook look) const;

  Api& api_;
  const Translator S{"vkt_stairs"};
};

} // namespace vk
