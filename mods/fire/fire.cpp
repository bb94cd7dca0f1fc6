/*
 * Creates the "fire" table from the settings and hands that one table to each registration step,
 * installing the ambience last and only when the settings call for it.
 */
#include "mods/fire/fire.h"

#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/fire/fire_table.h"

namespace vk {

FireSettings FireSettings::read(const Settings& s) {
  FireSettings out;
  // The first key that is set decides alone: with enable_fire unset and disable_fire true, the
  // result is !true, so fire is off.
  if (s.get("enable_fire")) {
    out.enable_fire = s.get_bool("enable_fire", false);
  } else if (s.get("disable_fire")) {
    out.enable_fire = !s.get_bool("disable_fire", false);
  } else {
    out.enable_fire = s.get_bool("singleplayer", false);
  }
  out.flame_sound = s.get_bool("flame_sound", true);
  return out;
}

FireTable::FireTable(Api& a) : api(a), settings(FireSettings::read(a.settings())) {
  if (settings.flame_sound)
    ambience = std::make_unique<FlameAmbience>(api, std::vector<std::string>{kBasicFlame, kPermanentFlame});
}

void load_fire(Api& api) {
  // Callbacks registered below capture this reference, so the table must outlive them.
  FireTable& fire = api.modules().set_table("fire", std::make_shared<FireTable>(api));
  register_flames(fire);
  register_base_flint_and_steel(fire);
  add_coal_block_flame(fire);
  register_base_fire_rules(fire);
  if (fire.ambience) fire.ambience->install();
}

} // namespace vk
