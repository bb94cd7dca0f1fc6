#pragma once
// The rail cart and its three rails: carts placed on rails, pushed by
// punches, driven by their rider, sped up by powered rails and slopes and
// slowed by brake rails, climbs and friction.

namespace vk {

class Api;

void load_carts(Api& api);

} // namespace vk
