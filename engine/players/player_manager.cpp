/*
 * Keeps the connected players and applies the rules that act on them. A player enters through
 * join, which loads or creates its state, and goes through leave, which stores it; in between, the
 * server's player phase drives step_environment. Damage from punches, landings, harmful nodes and
 * drowning all passes through set_hp, where modifiers, callbacks, the event and death are handled
 * in a fixed order. connected_ and by_name_ list the same players and must change together.
 * Callbacks run synchronously and may alter the player, so values are often read again after them.
 */
#include "engine/players/player_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/content/digging.h"
#include "engine/content/item_def.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/map/map_block.h"
#include "engine/objects/object_table.h"
#include "engine/players/engine_spawn.h"
#include "engine/players/player_damage.h"
#include "engine/loop/server.h"

namespace vk {

// The memory store serves until set_store replaces it. Both registered lambdas hold this, so the
// manager must still exist whenever the server runs its phases or save hooks.
PlayerManager::PlayerManager(Settings& settings, Log& log, Events& events, ObjectTable& objects, Server& server)
    : settings_(settings), log_(log), events_(events), objects_(objects), server_(server),
      store_(std::make_unique<MemoryPlayerStore>()) {
  server.add_phase(Server::phase_players, [this](double dtime) { step_environment(dtime); });
  server.add_save_hook("players", [this] {
    // The exception tells the save round about a failure that save_all reports only as false.
    if (!save_all()) throw std::runtime_error("the player records could not be stored");
  });
}

// Tries the setting, then the spawn finder, then the origin. A bad setting is logged and falls
// through to the next source.
Vec3d PlayerManager::spawn_point() const {
  // `static_spawnpoint` wins over any search; an empty value counts as unset.
  if (auto text = settings_.get("static_spawnpoint"); text && !text->empty()) {
    if (auto v = parse_spawnpoint(*text)) return *v;
    log_.error("Setting static_spawnpoint \"" + *text + "\" is not a position inside the world (each coordinate " +
               "within " + std::to_string(MAP_LIMIT) + "); players are placed by the spawn search");
  }
  if (spawn_finder_) return spawn_finder_();
  return {0, 0, 0};
}

PlayerPtr PlayerManager::get(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

// The sources add up and never take anything away: the defaults, then the singleplayer set, then
// the administrator's.
PrivilegeSet PlayerManager::new_player_privileges(const std::string& name) const {
  PrivilegeSet privs = parse_privilege_list(settings_.get_string("default_privs", "interact, shout"));
  if (settings_.get_bool("singleplayer", false)) {
    auto sp = privileges_.singleplayer_privileges();
    privs.insert(sp.begin(), sp.end());
  }
  // The server's administrator (setting `name`) holds every privilege that
  // is given to administrators.
  if (settings_.get_string("name", "") == name)
    for (const auto& [n, def] : privileges_.all())
      if (def.give_to_admin) privs.insert(n);
  return privs;
}

// A malformed record is treated like a missing one, but its text is set aside first, because the
// next save under this name would replace it.
std::optional<PlayerData> PlayerManager::load_record(const std::string& name, bool* existed) {
  auto text = store_->load(name);
  *existed = text.has_value();
  if (!text) return std::nullopt;
  std::string error;
  auto data = player_data_from_text(*text, &error);
  if (!data) {
    log_.error("Stored record of player " + name + " is malformed (" + error +
               "); it is kept aside and the player starts afresh");
    store_->keep_aside(name, *text);
    *existed = false;
  }
  return data;
}

// The player is filled in completely before it is added to the object table and the lists, so
// callbacks and lookups never meet a half-loaded one. New-player callbacks run before join
// callbacks.
PlayerPtr PlayerManager::join(const std::string& name, std::string* error, bool* is_new_out) {
  auto fail = [error](const std::string& m) -> PlayerPtr {
    if (error) *error = m;
    return nullptr;
  };
  if (!valid_player_name(name))
    return fail("invalid player name \"" + name + "\": use 1 to 20 letters, digits, '_' or '-'");
  if (get(name)) return fail("player " + name + " is already connected");
  auto player = std::make_shared<Player>(name, &events_);
  bool existed = false;
  auto record = load_record(name, &existed);
  // True also when a malformed record was set aside, so such a player gets the starting privileges
  // and the new-player callbacks again.
  bool is_new = !record;
  if (is_new_out) *is_new_out = is_new;
  if (record) {
    apply_player_data(*player, *record);
    // Only the position is replaced; the rest of the record stays in force.
    if (!inside_world(player->pos())) {
      log_.error("Stored position of player " + name +
                 " lies outside the world; the player is placed at the spawn point");
      player->set_pos(spawn_point());
    }
  } else {
    player->set_privileges(new_player_privileges(name));
    player->set_pos(spawn_point());
  }
  objects_.add(player);
  connected_.push_back(player);
  by_name_[name] = player;
  log_.action(name + " joins game");
  if (is_new)
    for (const auto& fn : on_new_) fn(*player);
  for (const auto& fn : on_join_) fn(*player);
  return player;
}

bool PlayerManager::leave(const std::string& name, bool timed_out) {
  auto it = std::find_if(connected_.begin(), connected_.end(),
                         [&](const PlayerPtr& p) { return p->player_name() == name; });
  if (it == connected_.end()) return false;
  // This copy keeps the player alive after the lists drop theirs; the callbacks and the save below
  // still need it.
  PlayerPtr player = *it;
  // The leaver is no longer listed while the leave callbacks run.
  connected_.erase(it);
  by_name_.erase(name);
  for (const auto& fn : on_leave_) fn(*player, timed_out);
  // save_all walks connected_, which no longer holds the leaver, so the record must be stored
  // here. Doing it after the callbacks includes whatever they changed.
  save_player(*player);
  objects_.remove(player->id());
  log_.action(name + " leaves game");
  // A whole round, so that the leaver's record and the map agree at once.
  server_.save();
  return true;
}

// Turns the wanted value into a change, lets the modifiers rewrite that change, then announces,
// stores and emits it. A change of 0, before or after the modifiers, ends the call without
// callbacks or event. For example, 25 asked of a player at 20 of 20 is clamped to 20 and does
// nothing.
int PlayerManager::set_hp(Player& p, int hp, const HpChangeReason& reason) {
  if (p.removed()) return 0;
  int max = p.properties().hp_max;
  hp = std::clamp(hp, 0, max);
  int change = hp - p.hp();
  if (change == 0) return p.hp();
  // Tested before the modifiers, so they never see damage that is switched off.
  if (change < 0 && reason.type != "set_hp" && !settings_.get_bool("enable_damage", true)) return p.hp();
  for (const auto& fn : hp_modifiers_) change = fn(p, change, reason);
  if (change == 0) return p.hp();
  for (const auto& fn : on_hpchange_) fn(p, change, reason);
  // Read again because a callback may itself have changed the hit points. With 5 points and a
  // change of -3, a callback that stores 4 leads to 1, not 2. The second clamp is needed because
  // modifiers may answer any number.
  int before = p.hp();
  int after = std::clamp(before + change, 0, max);
  p.store_hp(after);
  events_.emit("hp", {{"player", p.player_name()}, {"hp", after}, {"change", after - before},
                      {"reason", reason.type}});
  // Only the step from above 0 down to 0 counts as a death, so hitting a dead player does not run
  // the die callbacks again.
  if (before > 0 && after == 0) {
    log_.action(p.player_name() + " dies at " + pos_to_string(round_to_node(p.pos())));
    for (const auto& fn : on_die_) fn(p, reason);
  }
  // Read afresh, since a die callback may have revived the player.
  return p.hp();
}

void PlayerManager::place_at_spawn(Player& p) { p.set_pos(spawn_point()); }

void PlayerManager::respawn(Player& p) {
  if (p.removed()) return;
  // Goes through set_hp, so modifiers and hp-change callbacks see the healing as well; they are
  // skipped if the player is already at full health.
  set_hp(p, p.properties().hp_max, {"respawn"});
  p.set_breath(p.properties().breath_max);
  p.set_velocity({0, 0, 0});
  bool handled = false;
  // The call stands left of the || so that an earlier true cannot skip it.
  for (const auto& fn : on_respawn_) handled = fn(p) || handled; // every callback runs
  if (!handled) place_at_spawn(p);
  events_.emit("respawn", {{"player", p.player_name()}, {"pos", {p.pos().x, p.pos().y, p.pos().z}}});
}

int PlayerManager::punch(Player& target, ObjectRef* hitter, double time_from_last_punch,
                         const ToolCapabilities& caps, Vec3d dir) {
  if (target.removed() || is_dead(target)) return 0;
  int damage = hit_params(target.armor_groups(), caps, time_from_last_punch).hp;
  // The callbacks run even when the damage is 0. The first to answer true ends the punch, and the
  // remaining ones are not called.
  for (const auto& fn : on_punch_)
    if (fn(target, hitter, time_from_last_punch, caps, dir, damage)) return 0;
  if (damage <= 0) return 0;
  int before = target.hp();
  set_hp(target, before - damage, {"punch", "", hitter ? hitter->id() : 0});
  // The real loss, after clamping and modifiers: 5 damage to a player with 3 points answers 3.
  return before - target.hp();
}

void PlayerManager::landed(Player& p, double impact_speed) {
  if (p.removed() || is_dead(p)) return;
  // Looks 0.1 below the feet to find the node stood on, not the one the feet are in.
  Pos below = round_to_node(p.pos() - Vec3d{0, 0.1, 0});
  int add = 0;
  std::string node;
  if (node_lookup_)
    if (const ItemDef* def = node_lookup_(below)) {
      add = def->group("fall_damage_add_percent");
      node = def->name;
    }
  auto armor = p.armor_groups().find("fall_damage_add_percent");
  // The percentages are summed before use: a node with -50 and armor with 20 give -30, so 70
  // percent of the damage remains.
  if (armor != p.armor_groups().end()) add += armor->second;
  int damage = fall_damage(impact_speed, add);
  if (damage > 0) set_hp(p, p.hp() - damage, {"fall", node, 0});
}

// Environment rules, per player and step:
// - damage per second: once a second, the larger damage_per_second of the
//   node at the feet (0.1 above them) and the node at the eyes;
// - drowning: every 2 s with the eyes in a node with `drowning`, breath
//   drops by one; with no breath left, hit points drop by its `drowning`;
// - breath comes back by one every 0.5 s with the eyes out of such nodes;
// - a landing: a downward vertical speed that became exactly 0.
void PlayerManager::step_environment(double dtime) {
  // The copied pointers also keep each player alive until the loop is done with it.
  auto players = connected_; // callbacks may disconnect players
  bool damage = settings_.get_bool("enable_damage", true);
  for (const auto& sp : players) {
    Player& p = *sp;
    if (p.removed() || is_dead(p)) continue;
    auto& t = p.env_timers();
    double vy = p.velocity().y;
    if (t.last_vertical_speed < 0 && vy == 0) landed(p, -t.last_vertical_speed);
    // Stored on every step, so one landing is reported once: the next step sees 0 here, not a
    // falling speed.
    t.last_vertical_speed = vy;
    // The landing just handled may have killed the player.
    if (!node_lookup_ || is_dead(p)) continue;
    const ItemDef* feet = node_lookup_(round_to_node(p.pos() + Vec3d{0, 0.1, 0}));
    const ItemDef* eyes = node_lookup_(round_to_node(p.eye_pos()));
    t.damage += dtime;
    const double slack = 1e-6; // steps of 0.1 s add up to a little less than 1
    if (t.damage >= 1.0 - slack) {
      // Keeps the remainder, so 1.05 leaves 0.05 towards the next second. The max catches the tiny
      // negative result that the slack permits.
      t.damage = std::max(0.0, t.damage - 1.0);
      const ItemDef* worst = feet;
      if (eyes && (!worst || eyes->damage_per_second > worst->damage_per_second)) worst = eyes;
      if (damage && worst && worst->damage_per_second > 0)
        set_hp(p, p.hp() - worst->damage_per_second, {"node_damage", worst->name, 0});
    }
    bool in_drowning = eyes && eyes->drowning > 0;
    t.breath += dtime;
    // One timer serves both directions. A player who surfaces after 1.2 s under water is already
    // past 0.5, so the next check gives a breath at once.
    double interval = in_drowning ? 2.0 : 0.5;
    if (t.breath >= interval - slack) {
      t.breath = 0;
      if (!in_drowning) {
        p.set_breath(p.breath() + 1);
      } else if (p.breath() > 0) {
        // With damage off, breath does not run down either.
        if (damage) p.set_breath(p.breath() - 1);
      } else if (damage) {
        set_hp(p, p.hp() - eyes->drowning, {"drown", eyes->name, 0});
      }
    }
  }
}

// A connected player's live set comes first, because the stored record may lag behind it. nullopt
// covers an invalid name, no record and an unreadable one.
std::optional<PrivilegeSet> PlayerManager::get_privileges(const std::string& name) {
  if (auto p = get(name)) return p->privileges();
  if (!valid_player_name(name)) return std::nullopt;
  auto text = store_->load(name);
  if (!text) return std::nullopt;
  auto data = player_data_from_text(*text, nullptr);
  if (!data) return std::nullopt;
  return data->privileges;
}

// Works out the new set, writes it to the live player or the stored record, and only then logs and
// runs the callbacks, which therefore see the result already in place.
std::optional<PrivilegeSet> PlayerManager::change_privileges(const std::string& name, const PrivilegeSet& privs,
                                                             const std::string& by, bool grant) {
  auto current = get_privileges(name);
  if (!current) return std::nullopt;
  PrivilegeSet changed;
  for (const auto& priv : privs) {
    bool has = current->count(priv) != 0;
    // Skips what would change nothing. With interact and shout held, granting shout and fly
    // changes only fly; revoking the same two changes only shout.
    if (grant != has) {
      changed.insert(priv);
      if (grant) current->insert(priv);
      else current->erase(priv);
    }
  }
  if (auto p = get(name)) {
    p->set_privileges(*current);
  } else {
    // A stored player: rewrite the record with the new privileges.
    auto data = player_data_from_text(*store_->load(name), nullptr);
    data->privileges = *current;
    store_->save(name, player_data_to_text(*data));
  }
  for (const auto& priv : changed) {
    log_.action(by + (grant ? " grants " : " revokes ") + priv + (grant ? " to " : " from ") + name);
    for (const auto& fn : grant ? on_grant_ : on_revoke_) fn(name, by, priv);
  }
  return changed;
}

std::optional<PrivilegeSet> PlayerManager::grant(const std::string& name, const PrivilegeSet& privs,
                                                 const std::string& by) {
  return change_privileges(name, privs, by, true);
}

std::optional<PrivilegeSet> PlayerManager::revoke(const std::string& name, const PrivilegeSet& privs,
                                                  const std::string& by) {
  return change_privileges(name, privs, by, false);
}

PrivilegeSet PlayerManager::missing_privileges(const std::string& name, const PrivilegeSet& required) {
  // An unknown player counts as holding nothing, so everything required is reported missing.
  auto have = get_privileges(name).value_or(PrivilegeSet{});
  PrivilegeSet missing;
  for (const auto& r : required)
    if (!have.count(r)) missing.insert(r);
  return missing;
}

bool PlayerManager::save_player(const Player& p) {
  if (store_->save(p.player_name(), player_data_to_text(player_data_of(p)))) return true;
  log_.error("Failed to save player " + p.player_name());
  return false;
}

bool PlayerManager::save_all() {
  bool ok = true;
  // save_player stands left of the && so that one failure does not stop the others from being
  // saved.
  for (const auto& p : connected_) ok = save_player(*p) && ok;
  return ok;
}

} // namespace vk
