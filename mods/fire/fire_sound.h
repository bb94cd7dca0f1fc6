#pragma once
// A sound at a node or point that everyone within `distance` nodes hears.
#include <string>

#include "engine/core/vec.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"

namespace vk {

inline void play_fire_sound(Api& api, const std::string& name, double gain, const Vec3d& at, double distance) {
  SoundParams params;
  params.pos = at;
  params.max_hear_distance = distance;
  api.effects().sound_play({name, gain}, params);
}

} // namespace vk
