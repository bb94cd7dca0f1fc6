#pragma once
// The global table "fire" of the base flames.
#include <functional>
#include <memory>

#include "engine/core/vec.h"
#include "mods/fire/flame_ambience.h"

namespace vk {

class Api;
class Settings;

inline constexpr const char* kBasicFlame = "fire:basic_flame";
inline constexpr const char* kPermanentFlame = "fire:permanent_flame";

// The settings of the base flames, read once while the module loads.
struct FireSettings {
  bool enable_fire = false;
  bool flame_sound = true;
  // `enable_fire`; when unset the negation of `disable_fire`; when that is
  // unset too, whether the game is single-player.
  static FireSettings read(const Settings& settings);
};

struct FireTable {
  explicit FireTable(Api& api);
  Api& api;
  FireSettings settings;
  // Present only with `flame_sound`.
  std::unique_ptr<FlameAmbience> ambience;

  // Restarts the player's flame ambience; does nothing without `flame_sound`.
  void update_player_sound(ObjectRef& player) {
    if (ambience) ambience->update_player_sound(player);
  }
  // Kept for callers of an older interface; does nothing.
  void update_sounds_around(const Pos&) {}
};

void register_flames(FireTable& fire);
void register_base_flint_and_steel(FireTable& fire);
void add_coal_block_flame(FireTable& fire);
void register_base_fire_rules(FireTable& fire);

} // namespace vk
