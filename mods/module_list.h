#pragma once
// The one explicit list of game modules in load order, and the orderings
// that start-up checks.
#include <string>
#include <vector>

#include "engine/modules/modules.h"

namespace vk {

const std::vector<ModuleDef>& all_modules();
const std::vector<LoadOrderRule>& load_order_rules();
// The modules of `names` in load-list order; unknown names are an error.
std::vector<ModuleDef> select_modules(const std::vector<std::string>& names);

} // namespace vk
