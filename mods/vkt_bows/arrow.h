#pragma once
// The arrow: a physical entity that flies under gravity, hurts the nearest
// player or creature it comes near, sticks in walkable nodes and is picked
// up by walking up to it.
namespace vk {

class VktBows;

void register_arrow(VktBows& bows);

} // namespace vk
