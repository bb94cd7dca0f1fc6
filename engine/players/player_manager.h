#pragma once
// The connected players, their events, hit points and environment damage,
// privileges and persistence.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/players/player.h"
#include "engine/players/player_data.h"
#include "engine/players/player_store.h"
#include "engine/players/privileges.h"

namespace vk {

class Settings;
class Log;
class Events;
class ObjectTable;
class Server;
struct ItemDef;

// Why hit points changed: "set_hp" (a direct write), "punch", "fall",
// "node_damage", "drown" or "respawn"; the node or the object behind it.
struct HpChangeReason {
  std::string type = "set_hp";
  std::string node;        // node_damage, drown, fall
  uint64_t object = 0;     // punch: the puncher (0: none)
};

class PlayerManager {
public:
  using PlayerFn = std::function<void(Player&)>;
  using LeaveFn = std::function<void(Player&, bool timed_out)>;
  using DieFn = std::function<void(Player&, const HpChangeReason&)>;
  using RespawnFn = std::function<bool(Player&)>; // true: handled, the engine places nobody
  using HpChangeFn = std::function<void(Player&, int change, const HpChangeReason&)>;
  using HpModifierFn = std::function<int(Player&, int change, const HpChangeReason&)>;
  // true: handled, the engine deals no damage
  using PunchFn = std::function<bool(Player& target, ObjectRef* hitter, double time_from_last_punch,
                                     const ToolCapabilities&, Vec3d dir, int damage)>;
  using PrivFn = std::function<void(const std::string& name, const std::string& by, const std::string& priv)>;
  using NodeLookup = std::function<const ItemDef*(Pos)>;

  PlayerManager(Settings& settings, Log& log, Events& events, ObjectTable& objects, Server& server);

  PrivilegeRegistry& privilege_registry() { return privileges_; }
  void register_privilege(const std::string& name, const std::string& description, bool give_to_singleplayer = true,
                          bool give_to_admin = true) {
    privileges_.register_privilege(name, {description, give_to_singleplayer, give_to_admin});
  }
  void set_store(std::unique_ptr<PlayerStore> store) { store_ = std::move(store); }
  PlayerStore& store() { return *store_; }
  // The definition of the node at a position ("nothing" when unloaded); the
  // environment damage reads it. Without it players take no node damage.
  void set_node_lookup(NodeLookup fn) { node_lookup_ = std::move(fn); }
  // Where the engine places new and respawning players when the setting
  // `static_spawnpoint` is not set (default: the origin).
  void set_spawn_finder(std::function<Vec3d()> fn) { spawn_finder_ = std::move(fn); }
  Vec3d spawn_point() const;

  // ---- connection
  // nullptr with `error` set for an invalid name or a player already connected.
  // `is_new` tells whether this is the player's first join here.
  PlayerPtr join(const std::string& name, std::string* error = nullptr, bool* is_new = nullptr);
  // false when the player is not connected.
  bool leave(const std::string& name, bool timed_out = false);
  PlayerPtr get(const std::string& name) const;
  const std::vector<PlayerPtr>& connected() const { return connected_; }
  bool is_connected(const std::string& name) const { return get(name) != nullptr; }

  void register_on_joinplayer(PlayerFn fn) { on_join_.push_back(std::move(fn)); }
  void register_on_newplayer(PlayerFn fn) { on_new_.push_back(std::move(fn)); }
  void register_on_leaveplayer(LeaveFn fn) { on_leave_.push_back(std::move(fn)); }
  void register_on_dieplayer(DieFn fn) { on_die_.push_back(std::move(fn)); }
  void register_on_respawnplayer(RespawnFn fn) { on_respawn_.push_back(std::move(fn)); }
  void register_on_player_hpchange(HpChangeFn fn) { on_hpchange_.push_back(std::move(fn)); }
  // Modifiers run before the other hp-change callbacks, in registration
  // order, each answering the change it wants instead.
  void register_hpchange_modifier(HpModifierFn fn) { hp_modifiers_.push_back(std::move(fn)); }
  void register_on_punchplayer(PunchFn fn) { on_punch_.push_back(std::move(fn)); }
  void register_on_priv_grant(PrivFn fn) { on_grant_.push_back(std::move(fn)); }
  void register_on_priv_revoke(PrivFn fn) { on_revoke_.push_back(std::move(fn)); }

  // ---- hit points
  // Clamps to 0..hp_max. The hp-change callbacks run before the change is
  // stored (the player still reads the old value); reaching 0 runs the die
  // callbacks. With `enable_damage` off, decreases from engine damage
  // (anything but "set_hp") are not dealt. Answers the hit points after.
  int set_hp(Player& p, int hp, const HpChangeReason& reason = {});
  bool is_dead(const Player& p) const { return p.hp() <= 0; }
  // Full hit points and breath, then the respawn callbacks; unless one of
  // them answers handled, the player is placed at the spawn point.
  void respawn(Player& p);
  // A punch against a player: the punch callbacks may take it; otherwise
  // the damage from the tool capabilities is dealt. Answers the damage dealt.
  int punch(Player& target, ObjectRef* hitter, double time_from_last_punch, const ToolCapabilities& caps,
            Vec3d dir);
  // A landing at `impact_speed` nodes per second on the node below the feet.
  void landed(Player& p, double impact_speed);

  // ---- privileges, for connected and stored players
  std::optional<PrivilegeSet> get_privileges(const std::string& name);
  // Answers the privileges newly granted / actually revoked; the callbacks
  // run for each of them. nullopt when the player is unknown.
  std::optional<PrivilegeSet> grant(const std::string& name, const PrivilegeSet& privs, const std::string& by);
  std::optional<PrivilegeSet> revoke(const std::string& name, const PrivilegeSet& privs, const std::string& by);
  // The required privileges the player lacks.
  PrivilegeSet missing_privileges(const std::string& name, const PrivilegeSet& required);

  // ---- persistence
  // Hand the records to the store; the save round writes them.
  bool save_player(const Player& p);
  bool save_all();

private:
  void step_environment(double dtime);
  void place_at_spawn(Player& p);
  std::optional<PlayerData> load_record(const std::string& name, bool* existed);
  std::optional<PrivilegeSet> change_privileges(const std::string& name, const PrivilegeSet& privs,
                                                const std::string& by, bool grant);
  PrivilegeSet new_player_privileges(const std::string& name) const;

  Settings& settings_;
  Log& log_;
  Events& events_;
  ObjectTable& objects_;
  Server& server_;
  PrivilegeRegistry privileges_;
  std::unique_ptr<PlayerStore> store_;
  NodeLookup node_lookup_;
  std::function<Vec3d()> spawn_finder_;
  std::vector<PlayerPtr> connected_;
  std::unordered_map<std::string, PlayerPtr> by_name_; // the connected players, found by name every step

  std::vector<PlayerFn> on_join_, on_new_;
  std::vector<LeaveFn> on_leave_;
  std::vector<DieFn> on_die_;
  std::vector<RespawnFn> on_respawn_;
  std::vector<HpChangeFn> on_hpchange_;
  std::vector<HpModifierFn> hp_modifiers_;
  std::vector<PunchFn> on_punch_;
  std::vector<PrivFn> on_grant_, on_revoke_;
};

} // namespace vk
