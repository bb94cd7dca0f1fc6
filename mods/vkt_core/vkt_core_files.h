#pragma once
// The files of the module, loaded by its entry in this order: the rules and
// snow cover operations first, since the block files store them.
namespace vk {

class VktCore;

void load_vkt_core_world_rules(VktCore& core);
void load_vkt_core_functions(VktCore& core);
// Part of the rules: the tree generators, sapling growth and its rules.
void load_vkt_core_trees(VktCore& core);
void load_vkt_core_nodes_base(VktCore& core);
void load_vkt_core_nodes_liquid(VktCore& core);
void load_vkt_core_nodes_cactuscane(VktCore& core);
void load_vkt_core_nodes_trees(VktCore& core);
void load_vkt_core_nodes_glass(VktCore& core);
void load_vkt_core_nodes_climb(VktCore& core);
void load_vkt_core_nodes_misc(VktCore& core);
void load_vkt_core_craftitems(VktCore& core);
void load_vkt_core_recipes(VktCore& core);

} // namespace vk
