/*
 * Converts between directions and the facedir and wallmounted numbers by picking the axis with the
 * largest component. Each table has to match its function's numbering, so that a number made from
 * an axis direction turns back into it.
 */
#include "engine/actions/rotation.h"

#include <cmath>

namespace vk {

uint8_t dir_to_facedir(const Vec3d& dir, bool six_d) {
  const double ax = std::abs(dir.x), ay = std::abs(dir.y), az = std::abs(dir.z);
  // Needs y to be strictly largest; on a tie the horizontal rules decide, and a tie of x and z
  // goes to z.
  if (six_d && ay > ax && ay > az) return dir.y < 0 ? 4 : 8;
  if (ax > az) return dir.x < 0 ? 3 : 1;
  return dir.z < 0 ? 2 : 0;
}

Pos facedir_to_dir(uint8_t facedir) {
  // Four turns about each of the six axes (up, +z, -z, +x, -x, down).
  static const Pos dirs[24] = {
      {0, 0, 1},  {1, 0, 0},  {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0},  {0, 1, 0},  {-1, 0, 0},
      {0, 1, 0},  {1, 0, 0},  {0, -1, 0}, {-1, 0, 0}, {0, 0, 1},  {0, -1, 0}, {0, 0, -1}, {0, 1, 0},
      {0, 0, 1},  {0, 1, 0},  {0, 0, -1}, {0, -1, 0}, {0, 0, 1},  {-1, 0, 0}, {0, 0, -1}, {1, 0, 0},
  };
  return dirs[facedir % 24];
}

uint8_t dir_to_wallmounted(const Vec3d& dir) {
  const double ax = std::abs(dir.x), ay = std::abs(dir.y), az = std::abs(dir.z);
  if (ay >= ax && ay >= az) return dir.y < 0 ? 1 : 0;
  if (ax > az) return dir.x < 0 ? 3 : 2;
  return dir.z < 0 ? 5 : 4;
}

Pos wallmounted_to_dir(uint8_t wallmounted) {
  static const Pos dirs[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  return wallmounted < 6 ? dirs[wallmounted] : dirs[1];
}

} // namespace vk
