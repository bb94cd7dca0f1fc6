#pragma once
// Nether blocks and items: glowstone, quartz, netherrack and magma (whose
// top fire is eternal), soul sand, bricks, nether wart and Nether lava.

namespace vk {

class Api;

void load_vkt_nether(Api& api);

} // namespace vk
