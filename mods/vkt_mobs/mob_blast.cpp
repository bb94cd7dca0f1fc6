/*
 * Deals blast damage and plays explosions. safe_boom adds sound and smoke around entity_physics,
 * which can also be called alone. Both cap the radius; a radius that is not finite deals no
 * damage, though the sound still plays.
 */
#include "mods/vkt_mobs/mob_blast.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob_helpers.h"

namespace vk {

namespace {

constexpr double kMaxRadius = 256; // keeps a stray radius from scanning the world
constexpr double kDefaultExplodeDistance = 32;

std::string text_in(const Json& record, const char* key, const std::string& fallback) {
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

} // namespace

void entity_physics(Api& api, const Vec3d& pos, double radius) {
  if (!std::isfinite(radius) || !ObjectRef::finite(pos)) return;
  // The doubled radius is both the search range and the strength. Radius 3 gives 6: an object 2
  // away takes floor(4 / 2 x 6) = 12.
  const double r = 2 * std::clamp(radius, 0.0, kMaxRadius);
  for (const ObjectPtr& o : api.objects().objects_in_radius(pos, r)) {
    if (o->removed()) continue;
    // At least 1, so an object on the very spot neither divides by zero nor takes unbounded
    // damage.
    const double dist = std::max(1.0, get_distance(o->pos(), pos));
    ToolCapabilities caps;
    caps.full_punch_interval = 1.0;
    caps.damage_groups["fleshy"] = int(std::floor((4 / dist) * r));
    api.objects().punch(*o, o.get(), 1.0, &caps, std::nullopt);
  }
}

void safe_boom(Api& api, const Json& sounds, const Vec3d& pos, double radius) {
  SoundParams params;
  params.pos = pos;
  params.max_hear_distance = kDefaultExplodeDistance;
  if (sounds.is_object())
    if (auto d = sounds.find("distance"); d != sounds.end() && d->is_number()) params.max_hear_distance = d->get<double>();
  api.effects().sound_play(SoundSpec{text_in(sounds, "explode", "tnt_explode"), 1.0}, params);
  entity_physics(api, pos, radius);
  // Tested for being finite first, because clamping would let a NaN through into the smoke sizes.
  const double r = std::isfinite(radius) ? std::clamp(radius, 0.0, kMaxRadius) : 0;
  effect(api, pos, 32, "tnt_smoke.png", EffectParams{.min_size = r * 3, .max_size = r * 5, .radius = r, .gravity = 1, .glow = 0});
}

} // namespace vk
