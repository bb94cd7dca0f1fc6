#pragma once
// More extended stairs and slabs, registered through the table "vkt_stairs":
// the barks, lapis lazuli, gold and iron, cracked stone bricks and the
// sixteen concretes.

namespace vk {

class Api;

void load_vktx_stairs(Api& api);

} // namespace vk
