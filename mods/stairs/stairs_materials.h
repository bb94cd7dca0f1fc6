#pragma once
// The base family's stair and slab materials.

namespace vk {

class Api;
class StairsTable;

void register_base_materials(Api& api, StairsTable& table);

} // namespace vk
