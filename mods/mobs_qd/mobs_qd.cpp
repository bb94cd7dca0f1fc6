#include "mods/mobs_qd/mobs_qd.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/mobs_qd_files.h"
#include "mods/mobs_qd/mobs_qd_table.h"

namespace vk {

void load_mobs_qd(Api& api) {
  MobsQd& qd = api.modules().set_table("mobs_qd", std::make_shared<MobsQd>(api));
  // The configuration comes before everything else of the module.
  configure_mobs_qd(api, qd);
  load_mobs_qd_items(api, qd);
  load_mobs_qd_heads(api, qd);
  replace_spawn_check(api);
}

} // namespace vk
