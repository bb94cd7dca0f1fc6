#pragma once

namespace vk {

class Api;

// Thrown weapons, firearms and their ammunition of the base family.
void load_rangedweapons(Api& api);

} // namespace vk
