#pragma once
// The files of the flowers module, in the order its entry loads them.
#include <vector>

#include "mods/flowers/flowers_table.h"

namespace vk {

class Api;

// The eight rows of `datas`.
std::vector<FlowerData> base_flower_datas();
void install_flower_decorations(Api& api, FlowersTable& flowers);
void install_spread_functions(Api& api, FlowersTable& flowers);
void register_flowers(Api& api, const FlowersTable& flowers);
void register_flower_spread_rule(Api& api, FlowersTable& flowers);
void register_mushrooms(Api& api);
void register_mushroom_spread_rule(Api& api, FlowersTable& flowers);
void register_flower_aliases(Api& api);
void register_mushroom_aliases(Api& api);
void register_waterlily(Api& api);

} // namespace vk
