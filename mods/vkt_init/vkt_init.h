#pragma once
// The first module of the game: world layer constants ("vkt_vars") and the
// stack size default for everything registered after it.

namespace vk {

class Api;

void load_vkt_init(Api& api);

} // namespace vk
