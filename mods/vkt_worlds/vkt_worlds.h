#pragma once
// Dimensions of the extended family: the table "vkt_worlds" and its
// once-a-second poll for players who changed dimension. Needs vkt_vars.

namespace vk {

class Api;

void load_vkt_worlds(Api& api);

} // namespace vk
