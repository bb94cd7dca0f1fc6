#pragma once
// The files of the Nether module, loaded in order by its entry.

namespace vk {

class Api;

void load_nether_blocks(Api& api);
void load_nether_wart(Api& api);
void load_nether_lava(Api& api);

} // namespace vk
