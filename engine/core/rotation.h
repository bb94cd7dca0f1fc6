#pragma once
// Conversions between directions and the node parameters that store a
// facing: the 24 facing rotations (facedir) and the 6 wall mountings.
#include <cstdint>

#include "engine/core/vec.h"

namespace vk {

// The horizontal facing (0 +z, 1 +x, 2 -z, 3 -x) nearest to a direction;
// with `six_d` a mostly vertical direction gives the up or down axis.
uint8_t dir_to_facedir(const Vec3d& dir, bool six_d = false);
// The direction a facing rotation points to (its back side); values past 23
// are taken modulo 24.
Pos facedir_to_dir(uint8_t facedir);
// The direction a facing rotation turns the node's top to (its axis); values
// past 23 are taken modulo 24.
Pos facedir_to_up(uint8_t facedir);
// The facing rotation after turning the node `quarter_turns` times about the
// vertical axis, in the sense that takes facing 0 (+z) to facing 1 (+x): the
// node's up and back directions both turn. Values past 23 come back as given.
uint8_t turn_facedir_about_y(uint8_t facedir, int quarter_turns);
// The wall mounting (0 ceiling, 1 floor, 2 +x, 3 -x, 4 +z, 5 -z) of a node
// whose support lies in direction `dir` from it.
uint8_t dir_to_wallmounted(const Vec3d& dir);
// The direction of the support of a wall mounting; values past 5 read as the floor.
Pos wallmounted_to_dir(uint8_t wallmounted);

} // namespace vk
