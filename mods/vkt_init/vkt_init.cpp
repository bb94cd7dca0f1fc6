#include "mods/vkt_init/vkt_init.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_init/vkt_vars.h"

namespace vk {

namespace {
constexpr int kStackMax = 64;
}

void load_vkt_init(Api& api) {
  api.modules().set_table("vkt_vars", std::make_shared<VktVars>(make_vkt_vars(api.settings())));
  // Nodes and craft items registered from here on stack to 64 unless they say otherwise.
  api.items().set_default_stack_max(kStackMax);
  // The shared random generator needs nothing here: the engine seeds it once,
  // from the wall clock in whole seconds, before any module loads, and nothing
  // seeds it again.
}

} // namespace vk
