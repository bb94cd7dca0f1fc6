#pragma once
// The global table "mobs" of vkt_mobs, made afresh at each load: the
// module's settings read once, the registered mob types, the sets of mob
// names and invisible players, and the behaviour routines that the step
// driver calls, as slots the behaviour, breeding and replacing code fills.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/content/node.h"
#include "engine/objects/pathfinder.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_arrow.h"
#include "mods/vkt_mobs/mob_spawning.h"

namespace vk {

class Api;
class VktWeather;
class VktWorlds;

struct MobSettings {
  bool spawn = true;
  bool only_peaceful = false;
  bool disable_blood = false;
  bool drop_items = true;
  bool griefing = true;
  bool spawn_protected = true;
  double difficulty = 1.0;
  int64_t max_objects_per_block = 99;
  double spawn_chance = 1.0;
  bool enable_damage = false;
  bool creative_mode = false;
  int64_t active_object_send_range_blocks = 4;
  int64_t active_block_range = 3;
};

// Reads the settings once; a number that is missing, not finite or out of
// its range takes its default with a warning.
MobSettings read_mob_settings(Api& api);

// Routines of the behaviour tick, in the order the step driver calls them.
struct MobBehaviour {
  // Right-click: the name-tag step; true when it used the click.
  std::function<bool(Mob&, ObjectRef* clicker)> nametag_step;
  // The punch operation of every mob.
  std::function<void(Mob&, ObjectRef* hitter, double time_from_last_punch, const ToolCapabilities* caps,
                     std::optional<Vec3d> dir)>
      mob_punch;
  std::function<void(Mob&)> monster_attack;
  std::function<void(Mob&)> npc_attack;
  std::function<void(Mob&)> breed;
  std::function<void(Mob&)> follow_flop;
  std::function<void(Mob&, double dtime)> do_states;
  std::function<void(Mob&)> do_jump;
  std::function<void(Mob&)> runaway_from;
  // Node replacing at the step's start position.
  std::function<void(Mob&, const Vec3d& pos)> replace;
};

class Mobs {
public:
  Mobs(Api& api, MobSettings settings, std::string fallback_node);
  Mobs(const Mobs&) = delete;
  Mobs& operator=(const Mobs&) = delete;

  static constexpr const char* kMod = "zpq";
  static constexpr const char* kVersion = "20180531";
  static constexpr size_t kMaxNameLength = 30;
  // Fire nodes that count as lava for mobs.
  static constexpr const char* kFireNodes[] = {"vkt_fire:fire", "vkt_fire:eternal_fire"};

  Api& api;
  const MobSettings settings;
  const std::string fallback_node;
  std::set<std::string> invis;          // players mobs do not see
  std::set<std::string> spawning_mobs;  // every name given to register_mob
  MobBehaviour behaviour;
  // The sight and height switches of path finding: one pair for every mob,
  // so that what one mob's call sees triggers the next call of any mob.
  bool los_switcher = false;
  bool height_switcher = false;
  // What path finding cost so far (searches, cells expanded) and the line
  // tests mobs made; benchmarks read them.
  PathStats path_stats;
  uint64_t line_tests = 0;
  // The weather and world layers, when those modules are loaded.
  const VktWeather* weather = nullptr;
  const VktWorlds* worlds = nullptr;

  void register_mob(const std::string& name, MobDefinition definition);

  // ---- spawning
  // The veto of every spawn attempt (node position, node, mob type name):
  // true refuses. Read at each attempt, so a creature module may replace it
  // after the rules exist; the engine's own refuses nothing.
  std::function<bool(const Pos& pos, const Node& node, const std::string& name)> spawn_abm_check;
  // Registers the spawn rule of one mob type, or none (spawning off, or the
  // mob's own setting "chance,count" gives chance 0).
  void spawn_specific(const std::string& name, std::vector<std::string> nodes, std::vector<std::string> neighbours,
                      int min_light, int max_light, double interval, double chance, int count, int min_height,
                      int max_height, std::optional<bool> day_toggle = std::nullopt, SpawnHook on_spawn = {});
  // The older short form: neighbours "air", interval 30, no lower height limit.
  void register_spawn(const std::string& name, std::vector<std::string> nodes, int max_light, int min_light,
                      double chance, int count, int max_height, std::optional<bool> day_toggle = std::nullopt);
  void spawn(const SpawnDefinition& def);
  // The radius within which count_mobs counts.
  double aoc_range() const;

  // ---- eggs, feeding, the young and old names
  // A craft item named `mob` that places one mob of that type. With addegg
  // the background is drawn inside the egg outline.
  void register_egg(const std::string& mob, const std::string& description, const std::string& background,
                    bool addegg = false, bool no_creative = false);
  // True when the clicker held the mob's food (one is taken): heals, grows a
  // child, and every feed_count feeds readies (breed) and tames (tame).
  bool feed_tame(Mob& self, ObjectRef* clicker, int feed_count, bool breed, bool tame);
  // A young mob at `pos`; nullptr when it could not be added.
  ObjectPtr spawn_child(const Vec3d& pos, const std::string& name);
  // Stored eggs and mobs of the old name become the new type.
  void alias_mob(const std::string& old_name, const std::string& new_name);
  // Always refused: this game has no capture or protection of mobs.
  bool capture_mob(Mob& self, ObjectRef* clicker, int chance_hand, int chance_net, int chance_lasso, bool force_take,
                   bool replacewith) const;
  bool protect(Mob& self, ObjectRef* clicker) const;

  // Players whom riding seated on a mob (by name): their seat, eye offsets
  // and size are undone when they leave it, even when the mob is gone.
  std::set<std::string> riders;
  const MobType* type(const std::string& name) const;
  // The setting creative_mode at load, or the player's privilege "creative".
  bool is_creative(const std::string& player) const;
  // Turns the mob (see set_yaw).
  void yaw(Mob& mob, double yaw, int steps) const;
  void set_animation(Mob& mob, const std::string& name) const;

  // Mob arrows; nothing for an empty name.
  void register_arrow(const std::string& name, ArrowDefinition def);
  // Explosions change no nodes, whatever `mobs_griefing` says. `sounds` is
  // the sound table of the exploding record (null when it has none).
  void explosion(const Vec3d& pos, double radius);
  void boom(const Json& sounds, const Vec3d& pos, double radius);
  void safe_boom(const Json& sounds, const Vec3d& pos, double radius);

private:
  std::map<std::string, std::shared_ptr<const MobType>> types_;
};

} // namespace vk
