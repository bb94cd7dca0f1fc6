#pragma once
// The files of vkt_dye: the dye items with their operations, and the recipes.

namespace vk {

class CraftRegistry;
class VktDye;

void register_vkt_dye_items(VktDye& dye);
void register_vkt_dye_recipes(CraftRegistry& crafts);

} // namespace vk
