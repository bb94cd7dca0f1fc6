#pragma once
// Player skins: the skins found in the module's texture folder, the skin
// applied at join, /setskin, the skin selection form and the cycling button
// any form may carry. Other modules reach it through the global table "vkt_skins".

namespace vk {

class Api;

void load_vkt_skins(Api& api);

} // namespace vk
