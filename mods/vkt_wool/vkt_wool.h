#pragma once
// The extended family's sixteen wools and carpets, dyed from white wool with
// the extended dyes. The module has no global table; others use the names.

namespace vk {

class Api;

void load_vkt_wool(Api& api);

} // namespace vk
