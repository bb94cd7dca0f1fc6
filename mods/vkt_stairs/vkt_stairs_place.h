#pragma once
// The place operations of the extended stairs and slabs: stairs face away
// from the placer and turn upside down when aimed at a node's underside or
// the upper half of a side face; a slab put on the matching face of a slab of
// its own kind makes the double slab.
#include <string>

#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class Api;
class ObjectRef;

// The names of one slab trio.
struct SlabTrio {
  std::string lower, upper, double_;
};

ItemStack place_vkt_stair(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed);
ItemStack place_vkt_slab(Api& api, const SlabTrio& trio, ItemStack stack, ObjectRef* placer,
                     const PointedThing& pointed);

} // namespace vk
