/*
 * Draws rain around each connected player and keeps one record per player with the old sky, the
 * sound handle and the last drop count. A step creates the record, makes the drops and stores
 * their count, then lets that count decide the sound, so the order matters. Thunder runs the same
 * step, and clear() undoes the sky layer, sounds and records.
 */
#include "mods/vkt_weather/weather_rain.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/players/effects.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {
const char* const kRainLayer = "weather-pack-rain-sky";
const char* const kRestoredCloudColor = "#FFF0F0E5";
} // namespace

void Rain::set_particles_mode(const std::string& mode) { particles_count = mode == "thunder" ? 45 : 30; }

void Rain::set_sky_box() {
  // Thunder also comes through make_weather but adds its own layer, so the rain sky is left out
  // unless the state is "rain".
  if (weather_.state != "rain") return;
  weather_.skycolor.add_layer(kRainLayer, {{0, 0, 0}, {85, 86, 98}, {135, 135, 151}, {85, 86, 98}, {0, 0, 0}});
  weather_.skycolor.active = true;
  weather_.skycolor.set_cloud_color("#5D5D5FE8");
}

void Rain::make_weather() {
  if (!init_done) {
    raining = true;
    set_sky_box();
    set_particles_mode("rain");
    init_done = true;
  }
  const VktWorlds& worlds = weather_.worlds();
  for (Player* p : weather_.skycolor.get_players({})) {
    if (weather_.is_underwater(*p) || !worlds.has_weather(p->pos())) {
      // The record stays, so the saved sky is not lost while the player is under water or in a
      // place without weather.
      remove_sound(p->player_name());
      continue;
    }
    add_player(*p);
    add_rain_particles(*p);
    update_sound(*p);
  }
}

std::string Rain::get_texture() {
  // Splits the draw into near-equal thirds: 0.7 gives drop 2, 0.5 gives drop 1 and 0.2 gives drop
  // 3.
  double r = api_.random().uniform();
  if (r > 0.66) return "weather_pack_rain_raindrop_2.png";
  if (r > 0.33) return "weather_pack_rain_raindrop_1.png";
  return "weather_pack_rain_raindrop_3.png";
}

void Rain::add_rain_particles(Player& player) {
  last_rp_count = 0;
  for (int i = 0; i < particles_count; ++i) {
    Vec3d pos = weather_.get_random_pos_by_player_look_dir(player);
    // A covered position is dropped, not drawn again, so a player near a roof sees fewer drops and
    // one deep inside gets a count of 0, which later stops the sound.
    if (!weather_.is_outdoor(pos)) continue;
    ++last_rp_count;
    ParticleDef d;
    d.pos = pos;
    d.velocity = {0, -10, 0};
    d.acceleration = {0, -30, 0};
    // At 10 down plus 30 of acceleration, a drop falls about 2.6 nodes in 0.2 seconds (2 + 0.6).
    d.expirationtime = 0.2;
    d.size = 0.5 + 2.5 * api_.random().uniform();
    d.collisiondetection = d.collision_removal = d.vertical = true;
    d.texture = get_texture();
    d.playername = player.player_name();
    api_.effects().add_particle(d);
  }
  auto it = weather_.players.find(player.player_name());
  if (it != weather_.players.end()) it->second.last_rp_count = last_rp_count;
}

void Rain::add_player(Player& player) {
  // try_emplace leaves an existing record alone, so the sky is read once and later steps do not
  // overwrite it.
  auto [it, added] = weather_.players.try_emplace(player.player_name());
  if (added) it->second.origin_sky = player.sky();
}

// Call remove_sound first: erasing the record also loses the sound handle, and the looped sound
// could then no longer be stopped from here.
void Rain::remove_player(Player& player) {
  auto it = weather_.players.find(player.player_name());
  if (it == weather_.players.end() || !it->second.origin_sky) return;
  SkyParams sky = *it->second.origin_sky;
  sky.clouds = true;
  player.set_sky(sky);
  CloudParams c = player.clouds();
  c.color = kRestoredCloudColor;
  player.set_clouds(c);
  weather_.players.erase(it);
}

int64_t Rain::sound_handler(Player& player) {
  SoundParams params;
  params.to_player = player.player_name();
  params.loop = true;
  return api_.effects().sound_play({"weather_rain"}, params);
}

void Rain::update_sound(Player& player) {
  auto it = weather_.players.find(player.player_name());
  if (it == weather_.players.end()) return;
  WeatherPlayer& record = it->second;
  int64_t now = weather_.game_seconds();
  // A decision at second 100 holds through 104 and the next is made at 105. The pause keeps the
  // loop from starting and stopping as a player passes under small roofs.
  if (record.sound_updated && *record.sound_updated + 5 > now) return;
  if (record.sound_handler && record.last_rp_count == 0) {
    api_.effects().sound_stop(*record.sound_handler);
    record.sound_handler.reset();
  } else if (!record.sound_handler && record.last_rp_count > 0) {
    record.sound_handler = sound_handler(player);
  }
  record.sound_updated = now;
}

void Rain::remove_sound(const std::string& player) {
  auto it = weather_.players.find(player);
  if (it == weather_.players.end() || !it->second.sound_handler) return;
  api_.effects().sound_stop(*it->second.sound_handler);
  it->second.sound_handler.reset();
  // Forgetting the time lets update_sound decide at once when the player is back in the rain.
  it->second.sound_updated.reset();
}

void Rain::clear() {
  raining = false;
  init_done = false;
  set_particles_mode("rain");
  weather_.skycolor.remove_layer(kRainLayer);
  for (Player* p : weather_.skycolor.get_players({})) {
    remove_sound(p->player_name());
    remove_player(*p);
  }
}

void Rain::on_dimension_change(Player& player, const std::string& dimension) {
  // Entering "void" changes nothing: sky, sound and record stay as they are.
  if (dimension == "void") return;
  if (dimension != "overworld") {
    remove_sound(player.player_name());
    remove_player(player);
    return;
  }
  // Without a record this does nothing, so a newly arrived player gets the sound from a later
  // make_weather step.
  update_sound(player);
  if (!raining) return;
  add_rain_particles(player);
  add_player(player);
}

} // namespace vk
