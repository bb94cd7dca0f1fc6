#pragma once
// The global table "mobs_qd" of the creature module. Its configuration
// record is written once while the module loads, before anything else of
// the module; creature definitions only read it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class Mob;

// One entry of the item map: a role key and the item or node names it
// stands for (one name for most roles; a list for follow values and discs).
struct ItemMapEntry {
  std::string key;
  std::vector<std::string> names;
};

// Inclusive height bands of the spawn rules, in whole nodes.
struct SpawnHeight {
  double water = 0; // the setting water_level, read once at load
  int overworld_min = -2999, overworld_max = 31000;
  int nether_min = -3369, nether_max = -3000;
  int end_min = -6200, end_max = -6000;
};

struct MiscValues {
  int shears_wear = 276; // wear added to shears per use
  std::vector<std::string> totem_fail_nodes; // nodes in which the totem fails
};

// A node a creature turns into another, looked for at its position plus the offset.
struct NodeReplacement {
  std::string what, with;
  int y_offset = 0;
};

// The golem checks the extended farming calls at each constructed carved
// pumpkin or jack o'lantern; this game has no golems, so they do nothing.
struct GolemTools {
  std::function<void(const Pos& pos)> check_iron_golem_summon;
  std::function<void(const Pos& pos)> check_snow_golem_summon;
};

// The custom-step hook of a mob definition.
using MobCustomStep = std::function<bool(Mob& mob, double dtime)>;

class MobsQd {
public:
  explicit MobsQd(Api& api);
  MobsQd(const MobsQd&) = delete;
  MobsQd& operator=(const MobsQd&) = delete;

  // ---- the configuration record
  bool create_monster_egg_nodes = true;
  std::vector<ItemMapEntry> items; // in the configuration's order
  SpawnHeight spawn_height;
  MiscValues misc;
  std::map<std::string, std::vector<std::string>> follow;
  std::map<std::string, std::vector<NodeReplacement>> replace;
  std::map<std::string, std::vector<std::string>> spawn;
  std::vector<std::string> spawn_water;

  GolemTools tools;

  // The first name of the item map's entry; "" for an unknown key.
  const std::string& item(const std::string& key) const;
  // Every name of the entry; empty for an unknown key.
  const std::vector<std::string>& item_names(const std::string& key) const;
  // True when a game configuration replaced that item-map entry; this game has none.
  bool is_item_variable_overridden(const std::string& key) const;

  // A custom-step hook that moves a tamed mob beside its owner when the
  // owner is farther than `dist` nodes, checked every `interval` seconds.
  MobCustomStep make_owner_teleport_function(std::optional<double> dist = std::nullopt,
                                             std::optional<double> interval = std::nullopt);

  Api& api() { return api_; }

private:
  Api& api_;
  PseudoRandom random_;
};

// Writes the configuration record; the first thing the module does.
void configure_mobs_qd(Api& api, MobsQd& qd);

// The table, or nullptr when the module is absent.
MobsQd* find_mobs_qd(Api& api);

} // namespace vk
