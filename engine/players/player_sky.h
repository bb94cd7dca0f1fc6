#pragma once
// The sky and clouds a player sees, as the `player` console answer shows them.
#include "engine/core/serialize.h"

namespace vk {

class Player;

// {"sky":{"type","base_color","textures","clouds"},"clouds":{...}}: fields to
// merge into the answer about a player.
Json sky_and_clouds_json(const Player& player);

} // namespace vk
