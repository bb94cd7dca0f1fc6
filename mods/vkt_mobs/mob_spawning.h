#pragma once
// Spawn rules: the parameters of one mob type's rule, the action the
// periodic node rule runs on a node, and the count of mobs around a place.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

class Mob;
class Mobs;
struct ActiveObjectCounts;

// Runs after a successful spawn with the mob and where it was placed.
using SpawnHook = std::function<void(Mob& mob, const Vec3d& pos)>;

// A spawn rule given as a record; a field left alone takes its default.
struct SpawnDefinition {
  std::string name;
  std::vector<std::string> nodes = {"group:soil", "group:stone"};
  std::vector<std::string> neighbors = {"air"};
  int min_light = 0;
  int max_light = 15;
  double interval = 30;
  double chance = 5000;
  int active_object_count = 1;
  int min_height = -31000;
  int max_height = 31000;
  std::optional<bool> day_toggle; // none: any time; true: by day only; false: at night only
  SpawnHook on_spawn;
};

// What a rule's action checks, besides the type name.
struct SpawnLimits {
  int min_light = 0, max_light = 15;
  int count = 1;
  int min_height = -31000, max_height = 31000;
  std::optional<bool> day_toggle;
  SpawnHook on_spawn;
};

// One spawn attempt of type `name` above the node at `n`; every refusal is
// an info line of the log.
void spawn_action(Mobs& mobs, const std::string& name, const SpawnLimits& limits, const Pos& n, const Node& node,
                  const ActiveObjectCounts& counts);

// (mobs of that type, all mobs) within the counting radius of `pos`.
std::pair<int, int> count_mobs(const Mobs& mobs, const Vec3d& pos, const std::string& name);

// By day: the time of day x 24000 is above 4500 and below 19500.
bool is_day(double time_of_day);

} // namespace vk
