/*
 * Loads the flower module: it runs the four registrations in turn, adds the vkt_core:tallgrass
 * alias for the node registered just before, and logs the processor time spent on it all.
 */
#include "mods/vkt_flowers/vkt_flowers.h"

#include <cstdio>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/server/api.h"
#include "mods/vkt_flowers/vkt_flowers_parts.h"

namespace vk {

void load_vkt_flowers(Api& api) {
  const double start = api.clock().processor_time();
  register_small_plants(api);
  register_double_plants(api);
  register_lily_pad(api);
  register_pop_out_rule(api);
  api.items().register_alias("vkt_core:tallgrass", "vkt_flowers:tallgrass");
  char line[64];
  std::snprintf(line, sizeof line, "[MOD] vkt_flowers loaded in %.4f s", api.clock().processor_time() - start);
  api.log().action(line);
}

} // namespace vk
