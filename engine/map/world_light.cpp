// Light: two banks in param1 of light-passing nodes, kept up to date by
// removing the light that depended on changed cells and spreading again from
// the sources, the sky and the lit cells around what was removed.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/map/world.h"

namespace vk {

namespace {

const Pos kDirs[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr int kDown = 1;

} // namespace

double daylight_factor(double t) {
  double d = std::fabs(t - std::floor(t) - 0.5); // 0 at noon, 0.5 at midnight
  if (d <= 0.2) return 1;
  if (d >= 0.3) return 0;
  return (0.3 - d) / 0.1;
}

uint8_t World::light_raw(const Pos& p, bool day) const {
  if (!inside_world(p)) return 0;
  const MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return 0;
  uint16_t i = local_index(p);
  const ItemDef& def = items_.node_def(b->content[i]);
  if (def.paramtype != ParamType::light) return uint8_t(std::clamp(def.light_source, 0, LIGHT_MAX));
  return day ? (b->param1[i] & 0x0F) : (b->param1[i] >> 4);
}

void World::set_light_raw(const Pos& p, bool day, uint8_t v) {
  MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return;
  uint16_t i = local_index(p);
  if (!passes_light(b->content[i])) return;
  uint8_t& p1 = b->param1[i];
  p1 = day ? uint8_t((p1 & 0xF0) | v) : uint8_t((p1 & 0x0F) | (v << 4));
  b->modified = true;
}

bool World::sky_above(const Pos& p) const {
  Pos up = p + Pos{0, 1, 0};
  return !inside_world(up) || !loaded_block(node_to_block(up));
}

World::LightChange World::light_before(const Pos& p) const { return {p, light_raw(p, true), light_raw(p, false)}; }

void World::update_light(const std::vector<LightChange>& changes, bool day) {
  // Take away the light that may have come through the changed cells.
  std::vector<std::pair<Pos, uint8_t>> unlight;
  std::vector<Pos> relight;
  unlight.reserve(changes.size());
  for (const auto& ch : changes) {
    if (!loaded_block(node_to_block(ch.pos))) continue;
    set_light_raw(ch.pos, day, 0);
    unlight.emplace_back(ch.pos, day ? ch.old_day : ch.old_night);
    relight.push_back(ch.pos);
  }
  for (size_t k = 0; k < unlight.size(); ++k) {
    auto [q, lold] = unlight[k];
    for (int d = 0; d < 6; ++d) {
      Pos n = q + kDirs[d];
      content_t c = get_content(n);
      if (c == CONTENT_IGNORE) continue;
      if (!passes_light(c)) {
        if (items_.node_def(c).light_source > 0) relight.push_back(n);
        continue;
      }
      uint8_t ln = light_raw(n, day);
      if (ln == 0) continue;
      bool dependent = ln < lold || (day && d == kDown && lold == LIGHT_SUN && ln == LIGHT_SUN);
      if (dependent) {
        set_light_raw(n, day, 0);
        unlight.emplace_back(n, ln);
      }
      relight.push_back(n);
    }
  }
  // The removed cells start again from their own source and the open sky.
  for (const auto& [q, lold] : unlight) {
    content_t c = get_content(q);
    if (!passes_light(c)) continue;
    const ItemDef& def = items_.node_def(c);
    int base = std::clamp(def.light_source, 0, LIGHT_MAX);
    if (day && sky_above(q)) base = std::max(base, def.sunlight_propagates ? LIGHT_SUN : LIGHT_SUN - 1);
    if (base > light_raw(q, day)) set_light_raw(q, day, uint8_t(base));
  }
  // Spread from every cell that may light its neighbours.
  for (size_t k = 0; k < relight.size(); ++k) {
    Pos q = relight[k];
    int l = light_raw(q, day);
    if (l <= 1) continue;
    for (int d = 0; d < 6; ++d) {
      Pos n = q + kDirs[d];
      content_t c = get_content(n);
      if (c == CONTENT_IGNORE || !passes_light(c)) continue;
      int cand = (day && d == kDown && l == LIGHT_SUN && items_.node_def(c).sunlight_propagates) ? LIGHT_SUN : l - 1;
      if (cand > light_raw(n, day)) {
        set_light_raw(n, day, uint8_t(cand));
        relight.push_back(n);
      }
    }
  }
}

std::optional<int> World::get_light(const Pos& p, std::optional<double> time_of_day) const {
  if (!inside_world(p) || !loaded_block(node_to_block(p))) return std::nullopt;
  double t = time_of_day ? *time_of_day : clock_.time_of_day();
  int day = light_raw(p, true), night = light_raw(p, false);
  int scaled = int(std::lround(day * daylight_factor(t) + 1e-9));
  return std::max(night, scaled);
}

} // namespace vk
