#pragma once
// The module "bones": what becomes of a dead player's belongings, and the
// bones block that keeps them for their owner.

namespace vk {

class Api;

void load_bones(Api& api);

} // namespace vk
