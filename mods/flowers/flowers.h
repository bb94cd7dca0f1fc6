#pragma once
// The base flowers, mushrooms and water lily with their spread rules, old
// names and map decorations. Needs `default` loaded before it (it clears
// the decorations of the modules before it).
namespace vk {

class Api;

void load_flowers(Api& api);

} // namespace vk
