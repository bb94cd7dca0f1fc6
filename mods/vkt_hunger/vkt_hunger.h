#pragma once
// Hunger, saturation, exhaustion and poison, and the eating routine that
// every food of the game ends in. Needs hudbars loaded before it.
namespace vk {

class Api;

void load_vkt_hunger(Api& api);

} // namespace vk
