#pragma once
// The operations and extra fields of the catalogue blocks that do more than
// sit in the world: redstone ores, grass blocks and snowable soils, bedrock,
// ice, frosted ice, top snow and the snow block.
#include "engine/content/item_def.h"

namespace vk {

class VktCore;

// Adds what the named block needs beyond its row; other blocks stay as they are.
void add_special_fields(VktCore& core, ItemDef& def);

} // namespace vk
