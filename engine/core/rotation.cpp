#include "engine/core/rotation.h"

#include <cmath>

namespace vk {

uint8_t dir_to_facedir(const Vec3d& dir, bool six_d) {
  const double ax = std::abs(dir.x), ay = std::abs(dir.y), az = std::abs(dir.z);
  if (six_d && ay > ax && ay > az) return dir.y < 0 ? 4 : 8;
  if (ax > az) return dir.x < 0 ? 3 : 1;
  return dir.z < 0 ? 2 : 0;
}

namespace {

// Four turns about each of the six axes (up, +z, -z, +x, -x, down): the
// direction the node's back points to.
const Pos kFacedirBack[24] = {
      {0, 0, 1},  {1, 0, 0},  {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0},  {0, 1, 0},  {-1, 0, 0},
      {0, 1, 0},  {1, 0, 0},  {0, -1, 0}, {-1, 0, 0}, {0, 0, 1},  {0, -1, 0}, {0, 0, -1}, {0, 1, 0},
      {0, 0, 1},  {0, 1, 0},  {0, 0, -1}, {0, -1, 0}, {0, 0, 1},  {-1, 0, 0}, {0, 0, -1}, {1, 0, 0},
};
// The direction the node's top points to, per axis.
const Pos kAxisUp[6] = {{0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};

// One quarter turn about the vertical axis: +z goes to +x, +x to -z.
Pos turn_about_y(Pos d) { return {d.z, d.y, -d.x}; }

} // namespace

Pos facedir_to_dir(uint8_t facedir) { return kFacedirBack[facedir % 24]; }

Pos facedir_to_up(uint8_t facedir) { return kAxisUp[facedir % 24 / 4]; }

uint8_t turn_facedir_about_y(uint8_t facedir, int quarter_turns) {
  if (facedir >= 24) return facedir;
  // A facing is fixed by where the node's top and back point; turn both and
  // find the facing that has them.
  Pos up = kAxisUp[facedir / 4], back = kFacedirBack[facedir];
  for (int i = 0; i < (quarter_turns % 4 + 4) % 4; ++i) {
    up = turn_about_y(up);
    back = turn_about_y(back);
  }
  for (uint8_t f = 0; f < 24; ++f)
    if (kAxisUp[f / 4] == up && kFacedirBack[f] == back) return f;
  return facedir;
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
