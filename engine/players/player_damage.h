#pragma once
// The engine's damage rules for players, each in one small function.
#include <map>
#include <string>

#include "engine/content/item_def.h"

namespace vk {

// Landing damage: none up to 13 nodes per second; above it every full node
// per second costs one hit point, scaled by (100 + add_percent) percent
// (the landing node's and the player's `fall_damage_add_percent` together).
constexpr double SAFE_LANDING_SPEED = 13.0;
int fall_damage(double impact_speed, int add_percent);

} // namespace vk
