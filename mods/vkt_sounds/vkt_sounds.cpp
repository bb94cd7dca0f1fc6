#include "mods/vkt_sounds/vkt_sounds.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

void load_vkt_sounds(Api& api) { api.modules().set_table("vkt_sounds", std::make_shared<VktSounds>()); }

} // namespace vk
