#pragma once
// Stand-in for the rotation tool: using "screwdriver:screwdriver" on a node
// turns its facing a quarter to the right, through the node's own rotate
// operation when it has one. Its table (screwdriver_table.h) lends
// `rotate_simple` to nodes that may only turn upright.

namespace vk {

class Api;

void load_screwdriver(Api& api);

} // namespace vk
