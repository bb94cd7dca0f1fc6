#pragma once
// Kelp rooted in sea-floor sand and the corals: plants drawn out of the top
// of a cube, placed by players under water.
#include <functional>
#include <string>

namespace vk {
class Api;
}

namespace vk::base_catalogue {

// `is_creative` (may be empty) tells whether a placing player keeps the item.
void register_kelp_and_corals(Api& api, std::function<bool(const std::string&)> is_creative);

} // namespace vk::base_catalogue
