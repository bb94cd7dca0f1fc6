#pragma once
// The base family's hinged blocks: doors two cells high, trapdoors and fence
// gates, with their owner locks, recipes, fuels and the conversion of the
// older door cells of stored worlds.

namespace vk {

class Api;

void load_doors(Api& api);

} // namespace vk
