#pragma once
// Stand-in for the extended family's player-model module: it hands skin
// textures to `player_api` and keeps each player's preview image for the
// inventory form. Other modules reach it through the global table "vkt_player".

namespace vk {

class Api;

void load_vkt_player(Api& api);

} // namespace vk
