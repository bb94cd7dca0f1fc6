#pragma once
// The extended family's sixteen dyes with their recipes, bone meal (the
// white dye, a fertiliser) and cocoa beans (the brown dye, planted on jungle
// trunks). Its global table is "vkt_dye" (vkt_dye_table.h).

namespace vk {

class Api;

void load_vkt_dye(Api& api);

} // namespace vk
