#pragma once
// The tree generators of the extended family: three procedural builders for
// "v6" worlds and the schematic trees, installed into the table with the
// dispatch `generate_tree`.
#include "engine/core/vec.h"

namespace vk {

class Api;
class VktCore;

// Procedural trees ("v6" worlds). The oak sets its nodes one by one; spruce
// and jungle read and write their whole box once through a voxel buffer.
void build_v6_oak_tree(Api& api, const Pos& pos);
void build_v6_spruce_tree(Api& api, const Pos& pos);
void build_v6_jungle_tree(Api& api, const Pos& pos);

// Sets the schematic generators of the table.
void install_schematic_trees(VktCore& core);
// Sets every generator and `generate_tree`; `v6` picks the procedural oak,
// spruce and jungle for trees grown alone.
void install_tree_generators(VktCore& core, bool v6);
// Sets `grow_sapling` and registers the six sapling growth rules.
void install_sapling_growth(VktCore& core);

} // namespace vk
