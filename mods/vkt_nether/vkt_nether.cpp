/*
 * Runs the three Nether loaders in turn: blocks, wart, then lava.
 */
#include "mods/vkt_nether/vkt_nether.h"

#include "mods/vkt_nether/vkt_nether_files.h"

namespace vk {

void load_vkt_nether(Api& api) {
  load_nether_blocks(api);
  load_nether_wart(api);
  load_nether_lava(api);
}

} // namespace vk
