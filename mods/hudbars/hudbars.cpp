/*
 * Loads the settings, publishes the bar table, then registers the built-in bars on that same
 * instance.
 */
#include "mods/hudbars/hudbars.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/hudbars/builtin_bars.h"
#include "mods/hudbars/hb.h"

namespace vk {

void load_hudbars(Api& api) {
  auto hb = std::make_shared<Hb>(api, HbSettings::load(api.settings(), api.log()));
  api.modules().set_table("hb", hb);
  register_builtin_bars(api, *hb);
}

} // namespace vk
