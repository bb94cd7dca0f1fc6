#pragma once
// Placement of the shapes: a facing from the placer's direction, turned
// upside down when aimed at a node's underside or the upper half of a side,
// and slabs that take over the orientation of the slab they are aimed at.
// Both place through the engine's node placement.
#include <cstdint>

#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class Api;
class ObjectRef;

// The upside-down facing of a horizontal one (0, 1, 2, 3 -> 20, 23, 22, 21),
// so that the shape keeps pointing the same way when turned over.
uint8_t upside_down_facedir(uint8_t horizontal);

// The place operation of stairs, corner stairs and of slabs not aimed at a slab.
ItemStack place_stair_shape(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed);
// The place operation of slabs.
ItemStack place_slab(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed);

} // namespace vk
