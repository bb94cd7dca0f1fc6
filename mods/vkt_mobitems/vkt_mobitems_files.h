#pragma once
// The files of the creature items module, loaded in order by its entry.
#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"

namespace vk {

class Api;
class ObjectRef;

inline constexpr const char* kMilk = "vkt_mobitems:milk_bucket";
// What a drink of milk leaves: the bucket module's old name, an alias of
// the base empty bucket.
inline constexpr const char* kMilkEmptyBucket = "vkt_buckets:bucket_empty";
inline constexpr const char* kBaseEmptyBucket = "bucket:bucket_empty";

void load_mobitems_items(Api& api);
void load_mobitems_recipes(Api& api);
// The milk's place and secondary use: drinks it through the game's eating
// routine and, with the hunger rules on, ends the drinker's poisoning.
ItemStack drink_milk(Api& api, ItemStack stack, ObjectRef* player, const PointedThing& pointed);

} // namespace vk
