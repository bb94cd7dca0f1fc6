#pragma once
// Creative-mode rules: the privilege "creative", the creative question other
// modules ask (table "creative"), the fast creative hand, placement that uses
// nothing up and drops that only fill gaps in the main list; the creative
// pages of the page framework, which it switches off.

namespace vk {

class Api;

void load_creative(Api& api);

} // namespace vk
