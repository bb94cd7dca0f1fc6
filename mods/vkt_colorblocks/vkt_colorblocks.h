#pragma once
// The extended family's coloured building blocks: plain terracotta, and in
// sixteen colours terracotta, glazed terracotta, concrete powder (which
// hardens into concrete in water) and concrete. The module has no global
// table; others use its node names.

namespace vk {

class Api;

void load_vkt_colorblocks(Api& api);

} // namespace vk
