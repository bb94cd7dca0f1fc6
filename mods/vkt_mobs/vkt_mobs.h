#pragma once
// The mob engine: the table "mobs", through which creature modules register
// their mob types, and the life of every mob (activation, saving, the step
// driver with its environment pass, death and drops).

namespace vk {

class Api;

void load_vkt_mobs(Api& api);

} // namespace vk
