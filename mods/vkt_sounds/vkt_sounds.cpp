#include "mods/vkt_sounds/vkt_sounds.h"

#include <memory>

#include "engine/modules/modules.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {
// How far the sound of a dying player carries, in nodes.
constexpr double kDeathHearingDistance = 16.0;
} // namespace

void load_vkt_sounds(Api& api) {
  api.modules().set_table("vkt_sounds", std::make_shared<VktSounds>());
  // A dying player makes the damage sound once, where they fall.
  api.players().register_on_dieplayer([&api](Player& player, const HpChangeReason&) {
    api.effects().sound_play(SoundSpec{"player_damage", 1.0},
                             SoundParams{.pos = player.pos(), .max_hear_distance = kDeathHearingDistance});
  });
}

} // namespace vk
