#pragma once
// The base family's flames: the basic and the permanent flame, the base flint
// and steel, the rules by which flames spread and consume flammable nodes,
// the coal block's permanent flame and the flame ambience (table "fire").

namespace vk {

class Api;

void load_fire(Api& api);

} // namespace vk
