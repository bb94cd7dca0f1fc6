/*
 * Makes snowflakes around each player on a half-second timer while the state is "snow". The first
 * round of a snowfall also sets the sky, guarded by init_done until clear() resets it. Unlike rain
 * it changes nothing per player, so clearing only has to remove the sky layer.
 */
#include "mods/vkt_weather/weather_snow.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {
const char* const kSnowLayer = "weather-pack-snow-sky";
} // namespace

void Snow::set_sky_box() {
  weather_.skycolor.add_layer(kSnowLayer, {{0, 0, 0}, {85, 86, 86}, {135, 135, 135}, {85, 86, 86}, {0, 0, 0}});
  weather_.skycolor.active = true;
  weather_.skycolor.set_cloud_color("#ADADADE8");
}

void Snow::step(double dtime) {
  if (weather_.state != "snow") return;
  timer += dtime;
  if (timer < kInterval) return;
  // The timer restarts from zero and drops the excess: with steps of 0.2 seconds, flakes come at
  // 0.6, not 0.5.
  timer = 0;
  if (!init_done) {
    set_sky_box();
    init_done = true;
  }
  for (Player* p : weather_.skycolor.get_players({})) {
    if (weather_.is_underwater(*p) || !weather_.worlds().has_weather(p->pos())) continue;
    add_snow_particles(*p);
  }
}

std::string Snow::get_texture() {
  return api_.random().uniform() > 0.5 ? "weather_pack_snow_snowflake1.png" : "weather_pack_snow_snowflake2.png";
}

void Snow::add_snow_particles(Player& player) {
  SharedRandom& random = api_.random();
  auto between = [&random](double low, double high) { return low + (high - low) * random.uniform(); };
  // This is the count shared with rain, not the one in the player's record, so snow has no
  // influence on the rain sound.
  weather_.rain.last_rp_count = 0;
  double py = std::floor(player.pos().y);
  for (int i = 0; i < particles_count; ++i) {
    Vec3d pos = weather_.get_random_pos_by_player_look_dir(player);
    // Replaces the drawn height with a taller range from the player's feet: at y 10.7 the flakes
    // start between 9 and 18.
    pos.y = py - 1 + random.range(0, 8) + random.uniform();
    // Only full daylight counts; unlike rain there is no dimension test.
    if (api_.world().get_light(round_to_node(pos), 0.5) != 15) continue;
    ++weather_.rain.last_rp_count;
    ParticleDef d;
    d.pos = pos;
    // Sideways speed and acceleration are both negative, so all flakes drift the same way; in 2
    // seconds one falls about 3 to 5 nodes.
    d.velocity = {between(-1, -0.5), between(-2, -1), between(-1, -0.5)};
    d.acceleration = {between(-1, -0.5), -0.5, between(-1, -0.5)};
    d.expirationtime = 2.0;
    d.size = between(0.5, 2);
    d.collisiondetection = d.collision_removal = d.vertical = true;
    d.texture = get_texture();
    d.playername = player.player_name();
    api_.effects().add_particle(d);
  }
}

void Snow::clear() {
  weather_.skycolor.remove_layer(kSnowLayer);
  init_done = false;
}

} // namespace vk
