/*
 * Creates the farming module's shared object, runs the loaders that register its nodes, items,
 * recipes and rules through it, and logs the processor time this took.
 */
#include "mods/vkt_farming/vkt_farming.h"

#include <cstdio>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"

namespace vk {

VktFarming* find_vkt_farming(Api& api) { return api.modules().table<VktFarming>("vkt_farming"); }

void load_vkt_farming(Api& api) {
  const double started = api.clock().processor_time();
  // The object must exist before the loaders run: they all take this reference, and callbacks
  // registered there keep it for later.
  VktFarming& farming = api.modules().set_table("vkt_farming", std::make_shared<VktFarming>(api));
  load_vkt_farming_soil(farming);
  load_vkt_farming_hoes(farming);
  load_vkt_farming_wheat(farming);
  load_vkt_farming_pumpkin(farming);
  load_vkt_farming_melon(farming);
  load_vkt_farming_carrots(farming);
  load_vkt_farming_potatoes(farming);
  load_vkt_farming_beetroot(farming);
  char line[64];
  std::snprintf(line, sizeof line, "[MOD] vkt_farming loaded in %.4f s", api.clock().processor_time() - started);
  api.log().action(line);
}

} // namespace vk
