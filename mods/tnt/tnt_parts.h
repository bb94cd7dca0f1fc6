#pragma once
// The registrations of the module "tnt", one file each.
#include <string>

#include "engine/core/vec.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/tnt/tnt_table.h"

namespace vk {

// TNT, its burning form, the boom node, gunpowder and the TNT stick.
void register_tnt_nodes(TntTable& tnt);
// The recipes and the rule "TNT ignition".
void register_tnt_crafts(TntTable& tnt);
// The console verb `boom`.
void register_tnt_verbs(TntTable& tnt);

// A sound at a node, heard within the default distance.
inline void play_tnt_sound(Api& api, const std::string& name, double gain, const Pos& at) {
  SoundParams params;
  params.pos = to_real(at);
  api.effects().sound_play({name, gain}, params);
}

} // namespace vk
