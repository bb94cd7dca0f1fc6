#include "mods/bones/bones.h"

#include <memory>

#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/bones/bones_rules.h"
#include "mods/bones/bones_table.h"

namespace vk {

void load_bones(Api& api) {
  BonesTable& table = api.modules().set_table("bones", std::make_shared<BonesTable>());
  // Read once here; a value that is not a number counts as the default.
  BonesSharing sharing;
  sharing.share_time = api.settings().get_double("share_bones_time", 1200);
  sharing.share_time_early = api.settings().get_double("share_bones_time_early", sharing.share_time / 4);
  register_bones_node(api, sharing);
  register_bones_death(api, table, sharing);
}

} // namespace vk
