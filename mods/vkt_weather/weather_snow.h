#pragma once
// Snow of vkt_weather: every half second, snowflakes in front of each
// player; no sound and no player records.
#include <string>

namespace vk {

class Api;
class Player;
class VktWeather;

class Snow {
public:
  Snow(Api& api, VktWeather& weather) : api_(api), weather_(weather) {}

  int particles_count = 15;
  bool init_done = false;
  double timer = 0; // seconds since the last flakes

  static constexpr double kInterval = 0.5;

  void step(double dtime);
  void add_snow_particles(Player& player);
  std::string get_texture();
  void set_sky_box();
  void clear();

private:
  Api& api_;
  VktWeather& weather_;
};

} // namespace vk
