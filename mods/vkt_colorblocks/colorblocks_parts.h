#pragma once
// The files of vkt_colorblocks and the colour table they share.
#include <vector>

namespace vk {

class Api;

// One colour: the suffix of its node names, the word its descriptions start
// with, and the extended dye "vkt_dye:<dye>" that colours it.
struct BlockColour {
  const char* name;
  const char* word;
  const char* dye;
};
const std::vector<BlockColour>& block_colours();

void register_terracotta(Api& api);
void register_concrete(Api& api);

} // namespace vk
