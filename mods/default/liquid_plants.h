#pragma once
// Kelp rooted in sea-floor sand and the corals: plants drawn out of the top
// of a cube, placed by players under water.
namespace vk {
class Api;
}

namespace vk::base_catalogue {

void register_kelp_and_corals(Api& api);

} // namespace vk::base_catalogue
