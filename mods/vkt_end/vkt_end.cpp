#include "mods/vkt_end/vkt_end.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_end/vkt_end_files.h"
#include "mods/vkt_end/vkt_end_table.h"

namespace vk {

void load_vkt_end(Api& api) {
  VktEnd& end = api.modules().set_table("vkt_end", std::make_shared<VktEnd>(api));
  // The chorus plant first: end stone takes its detach search.
  load_chorus_plant(api, end);
  load_end_blocks(api, end);
  load_ender_eye(api);
}

} // namespace vk
