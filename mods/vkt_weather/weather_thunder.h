#pragma once
// Thunder of vkt_weather: rain with more drops, a dark sky and lightning
// strikes 3 to 12 seconds apart. Exists only with the lightning module.
#include <cstdint>

namespace vk {

class Api;
class Lightning;
class VktWeather;

class Thunder {
public:
  Thunder(Api& api, VktWeather& weather) : api_(api), weather_(weather) {}

  int64_t next_strike = 0; // game seconds; never reset, so a later storm may strike at once
  int min_delay = 3, max_delay = 12;
  bool init_done = false;

  void step(Lightning& lightning);
  void clear();

private:
  Api& api_;
  VktWeather& weather_;
};

} // namespace vk
