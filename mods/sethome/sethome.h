#pragma once
// The module "sethome": /sethome remembers where a player stands, /home
// takes the player back there.

namespace vk {

class Api;

void load_sethome(Api& api);

} // namespace vk
