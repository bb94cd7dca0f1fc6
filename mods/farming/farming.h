#pragma once
// The base family's farming: hoes, wheat and cotton growing on node timers,
// the farmland nodes and their rule, straw, and the related recipes. Needs
// `default` and `stairs` loaded before it.
namespace vk {

class Api;

void load_farming(Api& api);

} // namespace vk
