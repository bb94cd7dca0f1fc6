// Drinking milk: no hunger points, the empty bucket back, and an end to
// every poisoning while the hunger rules are on.
#include "engine/core/settings.h"
#include "engine/players/eating.h"
#include "engine/server/api.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"
#include "mods/vkt_mobitems/vkt_mobitems_files.h"

namespace vk {

ItemStack drink_milk(Api& api, ItemStack stack, ObjectRef* player, const PointedThing& pointed) {
  ItemStack after = api.eating().do_item_eat(0, kMilkEmptyBucket, std::move(stack), player, pointed);
  VktHunger* hunger = find_vkt_hunger(api);
  // In creative mode the milk stays in the hand and cures all the same.
  const bool drunk = after.name() != kMilk || api.settings().get_bool("creative_mode", false);
  if (hunger && hunger->active && drunk) hunger->stop_poison(player);
  return after;
}

} // namespace vk
