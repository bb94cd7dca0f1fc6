#pragma once
// The module "bright_night": between dusk and dawn every player's daylight
// is held up at a set light level; by day the natural light returns.

namespace vk {

class Api;

void load_bright_night(Api& api);

} // namespace vk
