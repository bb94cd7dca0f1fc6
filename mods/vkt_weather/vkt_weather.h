#pragma once
// The weather of the world: the table "vkt_weather", its cycle, commands,
// effects and sky colours. Needs vkt_worlds; thunder needs lightning.

namespace vk {

class Api;

void load_vkt_weather(Api& api);

} // namespace vk
