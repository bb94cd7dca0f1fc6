#pragma once
// What a player's client is told about the player's body and view, as one
// JSON record: the answer of the console's `player` verb. Each concern adds
// its own fields here.
#include "engine/core/serialize.h"

namespace vk {

class Player;

Json player_state_json(const Player& p);

} // namespace vk
