#pragma once
// Trees, saplings and bushes of the base family: the growth test and step,
// the voxel builders of the "v6" generator, the schematic builders, sapling
// placement with its protection test, the bush nodes and the blueberry bush.
#include <functional>

#include "engine/core/vec.h"

namespace vk {

class Api;
struct DefaultTable;

// Puts the growth functions and sapling placement into the table.
void install_tree_functions(DefaultTable& table);

// Operations the sapling nodes store: the construct that starts the growth
// timer (300 to 1500 s) and the timer that runs the table's growth step.
std::function<void(Pos)> sapling_construct(Api& api);
std::function<bool(Pos, double)> sapling_timer(DefaultTable& table);

// The bush stems, leaves and saplings and the blueberry bush.
void register_bush_nodes(DefaultTable& table);

// Saplings stored before saplings had timers get one when their block loads.
void register_sapling_timer_conversion(Api& api);

} // namespace vk
