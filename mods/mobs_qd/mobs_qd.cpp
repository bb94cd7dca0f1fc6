#include "mods/mobs_qd/mobs_qd.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/creatures.h"
#include "mods/mobs_qd/mobs_qd_files.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

void load_mobs_qd(Api& api) {
  MobsQd& qd = api.modules().set_table("mobs_qd", std::make_shared<MobsQd>(api));
  // The configuration comes before everything else of the module.
  configure_mobs_qd(api, qd);
  load_mobs_qd_items(api, qd);
  load_mobs_qd_heads(api, qd);
  replace_spawn_check(api);
  // The creatures need the mob engine.
  Mobs* mobs = api.modules().table<Mobs>("mobs");
  if (!mobs) return;
  load_water_and_passive_creatures(api, qd, *mobs);
  load_hostile_creatures(api, qd, *mobs);
  load_silverfish(api, qd, *mobs);
}

} // namespace vk
