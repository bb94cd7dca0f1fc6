#pragma once
// The area protection query: whether any part of a box is protected against
// a player, asked of the world's protection handler at sample points.
#include <string>

#include "engine/core/vec.h"

namespace vk {

class World;

// Samples the box (bounds included, corners given in any order) on a grid
// whose points lie at most `interval` nodes apart along each axis (values
// below 1 count as 1); the box's faces, edges and corners are always sampled.
bool is_area_protected(const World& world, Pos a, Pos b, const std::string& player, int interval);

} // namespace vk
