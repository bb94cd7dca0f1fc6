#pragma once
// The base module "default": builds its global table (default_table.h) and
// loads the module's files in their fixed order.

namespace vk {

class Api;

void load_default(Api& api);

} // namespace vk
