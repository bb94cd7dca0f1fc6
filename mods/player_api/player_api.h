#pragma once
// Player models: a registry of meshes with named frame ranges and body
// measures, the one model every joining player gets, and the animation step
// that plays stand, walk, mine, walk_mine and lay from the player's controls.
// Other modules reach it through the global table "player_api".

namespace vk {

class Api;

void load_player_api(Api& api);

} // namespace vk
