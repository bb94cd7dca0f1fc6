/*
 * Turns a light level into a NightLight, reading its dawn and dusk from a fixed table.
 */
#include "mods/bright_night/night_light.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

struct DawnDusk {
  int level;
  double dawn, dusk;
};

// The times at which the natural light crosses each level.
constexpr DawnDusk kDawnDusk[] = {
    {.level = 3, .dawn = 0.1979, .dusk = 0.7952},  {.level = 4, .dawn = 0.2049, .dusk = 0.7882},
    {.level = 5, .dawn = 0.2118, .dusk = 0.7831},  {.level = 6, .dawn = 0.2170, .dusk = 0.7784},
    {.level = 7, .dawn = 0.2216, .dusk = 0.7741},  {.level = 8, .dawn = 0.2259, .dusk = 0.7702},
    {.level = 9, .dawn = 0.2299, .dusk = 0.7662},  {.level = 10, .dawn = 0.2339, .dusk = 0.7626},
    {.level = 11, .dawn = 0.2374, .dusk = 0.7592}, {.level = 12, .dawn = 0.2409, .dusk = 0.7557},
    {.level = 13, .dawn = 0.2443, .dusk = 0.7503}, {.level = 14, .dawn = 0.2497, .dusk = 0.7402},
    {.level = 15, .dawn = 0.25, .dusk = 0.74},
};

} // namespace

NightLight night_light_for(double level) {
  // The clamp keeps the index inside the 13 rows, which must stay consecutive from level 3. Level
  // 7.6 floors to 7 and reads index 4, so dawn is 0.2216 and dusk 0.7741.
  const int row_level = std::clamp(int(std::floor(level)), 3, 15);
  const DawnDusk& row = kDawnDusk[row_level - 3];
  // The level is stored unrounded, so 7.6 still gives an override ratio of 7.6 / 15.
  return NightLight{.level = level, .dawn = row.dawn, .dusk = row.dusk};
}

} // namespace vk
