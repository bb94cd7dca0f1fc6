#pragma once
// The module "tnt": the explosion engine and its blast protocol, the TNT
// block and its burning form, gunpowder trails and the TNT stick.

namespace vk {

class Api;

void load_tnt(Api& api);

} // namespace vk
