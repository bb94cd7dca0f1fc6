#pragma once
// The creatures of the module as rows of one shape: the mob definition's
// data, the item-map roles it names, its hooks, its egg and its spawn rule.
// One registration routine turns a row into the mob type, egg and rule.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/serialize.h"
#include "mods/vkt_mobs/mob.h"

namespace vk {

class Api;
class Mobs;
class MobsQd;
struct SpawnHeight;

// A drop whose item is the item map's entry under `key`.
struct CreatureDrop {
  const char* key;
  int chance = 1, min = 1, max = 1;
};

// Where a spawn rule looks for neighbours.
enum class Neighbours { air, item_water_source, spawn_water };

struct CreatureSpawn {
  const char* spawn_list; // the entry of the configuration's `spawn`
  Neighbours neighbours = Neighbours::air;
  double chance = 0;
  int count = 0;
  std::function<int(const SpawnHeight&)> min_height, max_height;
};

struct Creature {
  const char* name;            // short name: the entity is "mobs_qd:" + name
  const char* egg_description; // translated in the domain "mobs_qd"
  const char* egg_icon = nullptr; // "mobs_qd_spawn_icon_" + name + ".png" when not given
  Json fields;                 // the definition's own data
  std::vector<const char*> fly_in_keys; // item-map entries the creature flies in
  const char* follow_key = nullptr;     // item-map entry of its follow items
  std::vector<CreatureDrop> drops;      // in list order
  std::optional<CreatureSpawn> spawn;
  const char* loaded_line = nullptr;    // logged when log_mods is true
};

// A collision box (x1, y1, z1, x2, y2, z2) and a visual size equal on both axes.
inline Json creature_box(double x1, double y1, double z1, double x2, double y2, double z2) {
  return Json::array({x1, y1, z1, x2, y2, z2});
}
inline Json visual_size(double s) { return Json{{"x", s}, {"y", s}}; }

// The definition data of a row with its item-map roles filled in.
Json creature_fields(const MobsQd& qd, const Creature& row);
// The mob type, the egg, the spawn rule and the load line of one row.
void register_creature(Api& api, MobsQd& qd, Mobs& mobs, const Creature& row, MobHooks hooks = {});

// The creatures of each family, loaded in order by the module.
void load_water_and_passive_creatures(Api& api, MobsQd& qd, Mobs& mobs);
void load_hostile_creatures(Api& api, MobsQd& qd, Mobs& mobs);
void load_silverfish(Api& api, MobsQd& qd, Mobs& mobs);

// The llama's hooks.
MobHooks llama_hooks(MobsQd& qd);
// The three projectiles of the blaze and the dragon.
void register_qd_arrows(MobsQd& qd, Mobs& mobs);

} // namespace vk
