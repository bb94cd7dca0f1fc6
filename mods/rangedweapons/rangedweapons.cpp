/*
 * Creates the shared table first, because thrown weapons and firearms both register through the
 * reference that set_table returns.
 */
#include "mods/rangedweapons/rangedweapons.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/rangedweapons/firearms.h"
#include "mods/rangedweapons/rangedweapons_table.h"
#include "mods/rangedweapons/thrown.h"

namespace vk {

void load_rangedweapons(Api& api) {
  Rangedweapons& rw = api.modules().set_table("rangedweapons", std::make_shared<Rangedweapons>(api));
  register_thrown_weapons(rw);
  register_firearms(rw);
}

} // namespace vk
