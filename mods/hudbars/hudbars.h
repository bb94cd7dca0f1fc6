#pragma once
// HUD bars: the table "hb" with its bar registry and the built-in health
// and breath bars. Modules that add bars load after it.
namespace vk {

class Api;

void load_hudbars(Api& api);

} // namespace vk
