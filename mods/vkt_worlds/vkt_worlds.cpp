#include "mods/vkt_worlds/vkt_worlds.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "engine/server/server.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

void load_vkt_worlds(Api& api) {
  const auto* vars = api.modules().table<VktVars>("vkt_vars");
  if (!vars) api.modules().fatal("vkt_vars is missing: vkt_init must load first");
  auto worlds = std::make_shared<VktWorlds>(*vars);
  api.modules().set_table("vkt_worlds", worlds);
  api.server().register_step([worlds](double dtime) { worlds->poll(dtime); });
}

} // namespace vk
