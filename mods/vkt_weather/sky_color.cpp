/*
 * Keeps a stack of named colour layers and paints each connected player's sky from the top one,
 * according to the time of day and the player's dimension. Adding or removing a layer only sets
 * flags and colours; step does the painting later, so it has to be called regularly. A running
 * transition comes first there, then a forced refresh, then the refresh every update_interval
 * seconds. Colours travel as Rgb values and become text when a sky is set, and the start of a
 * transition is read back from that text.
 */
#include "mods/vkt_weather/sky_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

namespace {

const char* const kEndSky = "vkt_playerplus_end_sky.png";

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

SkyParams plain_sky(const std::string& color, bool clouds) {
  SkyParams s;
  s.type = "plain";
  s.base_color = color;
  s.clouds = clouds;
  return s;
}

} // namespace

std::string rgb_text(const Rgb& c) {
  // Seven characters and the closing zero fit exactly; clamping keeps each part at two digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255),
                std::clamp(c.b, 0, 255));
  return buf;
}

std::optional<Rgb> parse_rgb_text(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  int v[4] = {0, 0, 0, 0};
  // Reads one pair of digits per round: "#300808" gives 48, 8, 8. A nine-character text has a
  // fourth pair, which must be valid hex too but is then dropped.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i / 2] = hi * 16 + lo;
  }
  return Rgb{v[0], v[1], v[2]};
}

void SkyColor::add_layer(const std::string& name, std::vector<Rgb> layer_colors, bool instant) {
  colors[name] = std::move(layer_colors);
  layer_names.push_back(name);
  // Runs after the push, so that the target is the new layer's colour while the start is still the
  // sky on show. The forced refresh waits in step until the transition has ended.
  if (!instant) init_transition();
  force_update = true;
}

std::optional<std::string> SkyColor::current_layer_name() const {
  if (layer_names.empty()) return std::nullopt;
  return layer_names.back();
}

const std::vector<Rgb>* SkyColor::retrieve_layer() const {
  auto name = current_layer_name();
  if (!name) return nullptr;
  auto it = colors.find(*name);
  return it == colors.end() ? nullptr : &it->second;
}

void SkyColor::remove_layer(const std::string& name) {
  auto it = std::find(layer_names.begin(), layer_names.end(), name);
  if (it == layer_names.end()) return;
  // Removes one entry, the earliest with this name; a name added twice stays in the stack once
  // more. The colours stay in the map, and the sky changes at the next forced refresh without a
  // transition.
  layer_names.erase(it);
  force_update = true;
}

Rgb SkyColor::convert_to_rgb(double min, double max, double value, const std::vector<Rgb>& c) {
  // No colours or an empty range gives black and avoids a division by zero.
  if (c.empty() || max <= min) return {};
  int n = int(c.size());
  // p is a position among the colours counted from 1, and its fraction mixes two neighbours. With
  // five colours over 0 to 1000, the value 600 gives p 3.4: 40 percent of the way from the third
  // to the fourth. At 1000, p is 5 and both neighbours are the fifth.
  double p = (value - min) / (max - min) * (n - 1) + 1;
  int i = std::clamp(int(std::floor(p)), 1, n);
  int j = std::min(i + 1, n);
  double f = p - i;
  const Rgb &a = c[i - 1], &b = c[j - 1];
  auto mix = [f](int x, int y) { return int(std::floor(x + f * (y - x))); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

std::optional<Rgb> SkyColor::current_sky_layer_color() const {
  const std::vector<Rgb>* layer = retrieve_layer();
  if (!layer) return std::nullopt;
  double t = api_.clock().time_of_day();
  // Time of day is scaled to thousandths to match the default range of min_val and max_val: 0.5
  // becomes 500, the middle colour of five.
  return convert_to_rgb(min_val, max_val, std::floor(t * 1000), *layer);
}

double SkyColor::weather_light(double light_factor, double w) {
  // x grows with w and is folded back once it passes 1. For a factor of 0.6, w 0.5 gives x 0.6 and
  // a light of 0.51; w 1 gives 1.2, folded to 0.8, and a light of 0.63.
  double x = 2 * light_factor * w;
  if (x > 1) x = 2 - x;
  return light_factor * x + 0.15;
}

std::vector<Player*> SkyColor::get_players(const std::vector<Player*>& players) const {
  if (!players.empty()) return players;
  std::vector<Player*> out;
  for (const auto& p : api_.players().connected()) out.push_back(p.get());
  return out;
}

void SkyColor::set_overworld_sky(Player& player, const std::optional<Rgb>& color) {
  // night_light may be unset; an empty result clears the override.
  auto unlit = [&] { return night_light ? night_light(player) : std::nullopt; };
  if (!color) {
    player.set_sky(SkyParams{});
    player.override_day_night_ratio(unlit());
    return;
  }
  player.set_sky(plain_sky(rgb_text(*color), true));
  // The layer "lightning" gives full daylight and is tested first, so that it wins over the
  // weather's light factor.
  if (current_layer_name() == "lightning") {
    player.override_day_night_ratio(1.0);
  } else if (auto factor = weather_.get_current_light_factor()) {
    player.override_day_night_ratio(weather_light(*factor, api_.clock().time_of_day()));
  } else {
    player.override_day_night_ratio(unlit());
  }
}

void SkyColor::update_sky_color(const std::vector<Player*>& players) {
  // Computed once, as the layer colour depends on the time and not on the player.
  std::optional<Rgb> color = current_sky_layer_color();
  for (Player* p : get_players(players)) {
    std::string dimension = worlds_.pos_to_dimension(p->pos());
    if (dimension == "overworld") {
      set_overworld_sky(*p, color);
    } else if (dimension == "end") {
      SkyParams s;
      s.type = "skybox";
      s.base_color = "#000000";
      s.textures.assign(6, kEndSky);
      s.clouds = false;
      p->set_sky(s);
      p->override_day_night_ratio(0.5);
    } else if (dimension == "nether") {
      p->set_sky(plain_sky("#300808", false));
      p->override_day_night_ratio(std::nullopt);
    } else if (dimension == "void") {
      p->set_sky(plain_sky("#000000", false)); // the light override stays as it was
    }
  }
}

std::optional<std::string> SkyColor::get_current_bg_color() const {
  const auto& connected = api_.players().connected();
  if (connected.empty()) return std::nullopt;
  // The first connected player's sky stands for everyone's as the start of a transition.
  return connected.front()->sky().base_color;
}

void SkyColor::init_transition() {
  // A first layer has nothing below it to fade from, so it appears with the forced refresh
  // instead. The same happens when the shown colour is not in hex form.
  if (layer_names.size() < 2) return;
  auto bg = get_current_bg_color();
  std::optional<Rgb> start = bg ? parse_rgb_text(*bg) : std::nullopt;
  std::optional<Rgb> target = current_sky_layer_color();
  if (!start || !target) return;
  transition_colors = {*start, *target};
  transition_in_progress = true;
}

void SkyColor::stop_transition() {
  transition_in_progress = false;
  transition_colors.clear();
  transition_timer = 0;
}

void SkyColor::update_transition_sky_color() {
  // Works in hundredths of a second: with 15 seconds the range is 0 to 1500, and 7.5 seconds gives
  // 750, an even mix of start and target.
  int v = int(std::floor(transition_timer * 100));
  if (v >= int(transition_time * 100)) {
    // Nothing is painted on this step; the forced refresh left pending by add_layer follows on the
    // next one.
    stop_transition();
    return;
  }
  std::string color = rgb_text(convert_to_rgb(0, transition_time * 100, v, transition_colors));
  for (const auto& p : api_.players().connected())
    if (worlds_.pos_to_dimension(p->pos()) == "overworld") p->set_sky(plain_sky(color, true));
}

void SkyColor::step(double dtime) {
  if (!active || api_.players().connected().empty()) return;
  if (smooth_transitions && transition_in_progress) {
    transition_timer += dtime;
    update_transition_sky_color();
    // Leaving here keeps the regular refresh from painting over the transition.
    return;
  }
  if (force_update) {
    update_sky_color();
    force_update = false;
    return;
  }
  update_timer += dtime;
  if (update_timer >= update_interval) {
    update_sky_color();
    update_timer = 0;
  }
}

void SkyColor::set_cloud_color(const std::string& color) {
  for (Player* p : get_players({})) {
    // The current settings are read first, so that only the colour changes.
    CloudParams c = p->clouds();
    c.color = color;
    p->set_clouds(c);
  }
}

void SkyColor::on_join_or_respawn(Player& player) {
  // The flag refreshes everyone's sky at a later step, not just this player's. The clouds are set
  // even when the sky colouring is inactive.
  if (active) force_update = true;
  CloudParams c = player.clouds();
  c.height = worlds_.layer_to_y(127).value_or(c.height);
  c.speed = {-2, 0};
  c.thickness = 4;
  player.set_clouds(c);
}

} // namespace vk
