#pragma once
// Butterflies: three colours of insects that show in bright light and hide
// in the dark, scattered beside flowers by the map generator.

namespace vk {

class Api;

void load_butterflies(Api& api);

} // namespace vk
