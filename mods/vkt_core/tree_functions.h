#pragma once
// The sapling growth and tree generator functions of the table "vkt_core".
// They are replaceable fields: a module that sets one changes what every
// caller gets, the growth step included.
#include <functional>

#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

// The number that selects a species in `generate_tree`.
enum TreeType : int { kOakTree = 1, kDarkOakTree = 2, kSpruceTree = 3, kAcaciaTree = 4, kJungleTree = 5, kBirchTree = 6 };

struct VktTreeFunctions {
  using Generator = std::function<void(const Pos&)>;

  // One growth step of the extended sapling `node` at `pos`: true for the six
  // extended saplings (whether or not the step changed anything), false and
  // no change for any other node. Only the node's name is read.
  std::function<bool(const Pos& pos, const Node& node)> grow_sapling;
  // A tree of `tree_type` whose trunk base (for a 2x2 tree: the square's
  // lowest-x, highest-z cell) is `pos`; nothing where `pos` is not loaded.
  std::function<void(const Pos& pos, int tree_type, bool two_by_two)> generate_tree;

  Generator generate_v6_oak_tree, generate_oak_tree, generate_birch_tree, generate_v6_spruce_tree,
      generate_spruce_tree, generate_huge_spruce_tree, generate_acacia_tree, generate_dark_oak_tree,
      generate_v6_jungle_tree, generate_jungle_tree, generate_huge_jungle_tree;
};

} // namespace vk
