#pragma once
// The fifteen base wools, dyed with any base dye from any wool of either
// family. The module has no global table; others use the names.

namespace vk {

class Api;

void load_wool(Api& api);

} // namespace vk
