// The spawn veto the creature module gives the mob engine: mobs appear only
// on opaque nodes or in liquids, and monsters never on mycelium.
#include <string>

#include "engine/content/node.h"
#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/mobs_qd_files.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

bool is_mycelium(const std::string& node) {
  return node == "vkt_core:mycelium" || node == "vkt_core:mycelium_snow";
}

} // namespace

bool qd_spawn_refused(Api& api, const Mobs& mobs, const Node& node, const std::string& mob_name) {
  const MobType* type = mobs.type(mob_name);
  if (type && type->monster && is_mycelium(node.name)) return true;
  const ItemDef* def = api.items().find(node.name);
  // An unknown node is neither opaque nor a liquid.
  if (!def) return true;
  return def->group("opaque") == 0 && def->liquidtype == LiquidType::none;
}

void replace_spawn_check(Api& api) {
  Mobs* mobs = api.modules().table<Mobs>("mobs");
  if (!mobs) return;
  mobs->spawn_abm_check = [&api, mobs](const Pos&, const Node& node, const std::string& name) {
    return qd_spawn_refused(api, *mobs, node, name);
  };
}

} // namespace vk
