#pragma once
// Empty vessels (glass bottle, drinking glass, steel bottle) standing as
// small nodes, the shelf that keeps them, and their recycling. No global
// table.

namespace vk {

class Api;

void load_vessels(Api& api);

} // namespace vk
