#pragma once
// Rain of vkt_weather: raindrops in front of each player, seen by that
// player alone, and a looped rain sound decided at most every 5 game seconds.
// Thunder uses the same drops with a larger count.
#include <cstdint>
#include <string>

namespace vk {

class Api;
class Player;
class VktWeather;

class Rain {
public:
  Rain(Api& api, VktWeather& weather) : api_(api), weather_(weather) {}

  int particles_count = 30;
  bool extinguish_fire = true;
  bool raining = false; // from the first rain or thunder step until the clear
  bool init_done = false;
  int last_rp_count = 0; // drops made for the player handled last

  // One rain step for all connected players.
  void make_weather();
  // "thunder": 45 drops a step; anything else 30.
  void set_particles_mode(const std::string& mode);
  void add_rain_particles(Player& player);
  std::string get_texture();
  void add_player(Player& player);
  void remove_player(Player& player);
  void update_sound(Player& player);
  void remove_sound(const std::string& player);
  int64_t sound_handler(Player& player);
  void set_sky_box();
  void clear();
  void on_dimension_change(Player& player, const std::string& dimension);

private:
  Api& api_;
  VktWeather& weather_;
};

} // namespace vk
