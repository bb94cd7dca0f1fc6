#pragma once
// Placing top snow: onto top snow it stacks to a thicker level (at most 8);
// elsewhere it needs a solid node below.
#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class VktCore;
class ObjectRef;

ItemStack place_top_snow(VktCore& core, ItemStack stack, ObjectRef* placer, const PointedThing& pointed);

} // namespace vk
