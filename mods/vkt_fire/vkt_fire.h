#pragma once
// The extended family's fire: the ordinary and the eternal fire, lava that
// lights the air above it, the extended flint and steel and the fire charge,
// and their flame ambience (table "vkt_fire").

namespace vk {

class Api;

void load_vkt_fire(Api& api);

} // namespace vk
