#pragma once
// The night light level and the times of day between which it applies.

namespace vk {

struct NightLight {
  double level = 4; // 1 to 15; 15 is sunlight
  double dawn = 0, dusk = 0;
  // Night is a time of day before dawn or after dusk.
  bool is_night(double time_of_day) const { return time_of_day < dawn || time_of_day > dusk; }
  double override_ratio() const { return level / 15; }
};

// Dawn and dusk of the level's row: the row of its whole part, levels
// below 3 taking the row of 3.
NightLight night_light_for(double level);

} // namespace vk
