#pragma once
// The module "walkover": about every 0.3 s, the walk-over operation
// (`on_walk_over`) of the node each connected player stands on.

namespace vk {

class Api;

void load_walkover(Api& api);

} // namespace vk
