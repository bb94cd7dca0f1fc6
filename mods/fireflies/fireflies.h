#pragma once
// Fireflies: insects that glow in the dark and hide in bright light, the bug
// net that catches any catchable insect, and the firefly in a bottle.

namespace vk {

class Api;

void load_fireflies(Api& api);

} // namespace vk
