#pragma once
// The global table "vkt_fire" of the extended fire.
#include <memory>
#include <vector>

#include "engine/content/pointed_thing.h"
#include "engine/core/translate.h"
#include "engine/core/vec.h"
#include "mods/fire/flame_ambience.h"
#include "engine/map/node_set.h"

namespace vk {

class Api;
class ObjectRef;
class Settings;

inline constexpr const char* kFire = "vkt_fire:fire";
inline constexpr const char* kEternalFire = "vkt_fire:eternal_fire";
inline constexpr const char* kLavaSource = "vkt_core:lava_source";

// The settings of the extended fire, read once while the module loads.
struct VktFireSettings {
  bool enable_fire = true; // `enable_fire`; when unset, on unless `disable_fire`
  bool flame_sound = true;
  static VktFireSettings read(const Settings& settings);
};

class VktFire {
public:
  explicit VktFire(Api& api);

  // Sets an ordinary fire in the air in front of the pointed face, unless
  // that cell is protected against the player (a violation is reported then).
  void set_fire(const PointedThing& pointed, ObjectRef* player);
  // Restarts the player's flame ambience; does nothing without `flame_sound`.
  void update_player_sound(ObjectRef& player) {
    if (ambience) ambience->update_player_sound(player);
  }

  // One spread step of a fire at pos: an ordinary fire in one air cell of the
  // 3 x 6 x 3 box around it (picked at random) that has a flammable node
  // within 1. Answers whether a fire was set.
  bool spread(const Pos& pos);
  // Lava's search for a cell to light: the 3 x 3 layer above, then the 5 x 5
  // layer two above. Answers whether a fire was set.
  bool light_above_lava(const Pos& lava);

  Api& api;
  const Translator S{"vkt_fire"};
  VktFireSettings settings;
  std::unique_ptr<FlameAmbience> ambience; // present only with `flame_sound`

private:
  // Sets a fire in one of the air candidates, picked at random, that has a
  // node of `fuel` within 1.
  bool light_one_of(std::vector<Pos> candidates, const NodeSet& fuel);
  void collect_air(const Pos& lo, const Pos& hi, std::vector<Pos>& out) const;

  NodeSet flammable_, flammable_for_lava_;
};

void register_vkt_fire_nodes(VktFire& fire);
void add_lava_fire_timer(VktFire& fire);
void register_vkt_fire_items(VktFire& fire);
void register_vkt_fire_rules(VktFire& fire);

} // namespace vk
