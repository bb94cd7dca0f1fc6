#pragma once
// Beds: two-node beds to lie in at night, the night skip once everybody
// sleeps, the bed form, and the bed respawn position kept in "beds_spawns".
// Other modules reach it through the global table "beds".

namespace vk {

class Api;

void load_beds(Api& api);

} // namespace vk
