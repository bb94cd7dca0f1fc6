#include "mods/vkt_mobitems/vkt_mobitems.h"

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/vkt_mobitems/vkt_mobitems_files.h"

namespace vk {

void load_vkt_mobitems(Api& api) {
  load_mobitems_items(api);
  load_mobitems_recipes(api);
  // Stacks that drinking milk left under the bucket module's old name stay
  // valid and stand for the base empty bucket.
  api.items().register_alias(kMilkEmptyBucket, kBaseEmptyBucket);
}

} // namespace vk
