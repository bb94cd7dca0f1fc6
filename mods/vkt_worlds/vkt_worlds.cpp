/*
 * Creates one VktWorlds, publishes it as a module table and feeds it from the step and join
 * events. The object copies the height bounds, so they must be final when this runs.
 */
#include "mods/vkt_worlds/vkt_worlds.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

void load_vkt_worlds(Api& api) {
  const auto* vars = api.modules().table<VktVars>("vkt_vars");
  if (!vars) api.modules().fatal("vkt_vars is missing: vkt_init must load first");
  auto worlds = std::make_shared<VktWorlds>(*vars);
  api.modules().set_table("vkt_worlds", worlds);
  api.server().register_step([worlds](double dtime) { worlds->poll(dtime); });
  PlayerManager& players = api.players();
  worlds->set_player_source([&players] {
    std::vector<PolledPlayer> out;
    for (const auto& p : players.connected()) out.push_back({p->player_name(), p->pos()});
    return out;
  });
  // Recording the dimension at join keeps the next poll from reporting a newcomer as having
  // changed dimension.
  players.register_on_joinplayer([worlds](Player& p) { worlds->on_join(p.player_name(), p.pos()); });
}

} // namespace vk
