/*
 * Chooses whom a mob attacks or flees from. monster_attack, npc_attack and runaway_from first test
 * the mob's own fields, then pass a filter to one shared search that returns the nearest accepted
 * object in sight, or null. An attack target goes to do_attack, while a threat becomes a new yaw,
 * state and timer on the mob's record. Invisible players are turned away by the filters and by
 * follow_holding, not by the search itself.
 */
#include "mods/vkt_mobs/mob_targets.h"


#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

const Vec3d kRaise{0, 1, 0};

// Entries that are not strings are skipped, and names must match exactly.
bool listed(const Json& list, const std::string& name) {
  for (const Json& entry : list)
    if (entry.is_string() && entry.get_ref<const std::string&>() == name) return true;
  return false;
}

// The nearest of the objects that `qualifies` accepts and that the mob sees
// (both points raised by 1, step 2); ties keep the earlier one.
template <class Qualifies>
ObjectPtr nearest_seen(Mob& mob, const Qualifies& qualifies) {
  const Vec3d s = mob.pos();
  const double range = mob.number("view_range", 16);
  // Starting one beyond the range lets an object exactly at the edge pass the strict comparison
  // below: with range 16, best starts at 17.
  double best = range + 1;
  ObjectPtr chosen;
  for (const ObjectPtr& o : mob.mobs.api.objects().objects_in_radius(s, range)) {
    if (o.get() == &mob.object || o->removed() || !qualifies(*o)) continue;
    const Vec3d p = o->pos();
    const double d = get_distance(s, p);
    // The distance is compared first, so the line of sight is traced only for objects that would
    // become the new nearest.
    if (d < best && line_of_sight(mob, s + kRaise, p + kRaise, 2)) {
      best = d;
      chosen = o;
    }
  }
  return chosen;
}

bool invisible(const Mob& mob, const ObjectRef& player) { return mob.mobs.invis.count(player.player_name()) != 0; }

// The `type` of an entity's record ("" for players and entities without one).
std::string kind_of(ObjectRef& o) {
  Entity* e = entity_of(&o);
  if (!e) return "";
  const Json kind = e->field("type");
  return kind.is_string() ? kind.get<std::string>() : "";
}

} // namespace

// An empty list is still a list and admits nobody, whereas null admits everybody.
bool specific_attack(const Json& list, const std::string& name) { return !list.is_array() || listed(list, name); }

bool specific_runaway(const Json& list, const std::string& name) { return list.is_array() && listed(list, name); }

// Callers must compare the result with true: both false and nothing mean that the mob is not held
// back, and testing only whether a value is present would mix up false and true.
std::optional<bool> day_docile(const Mob& mob) {
  if (!mob.flag("docile_by_day")) return false;
  const double t = mob.number("time_of_day", 0.5);
  if (t > 0.2 && t < 0.8) return true;
  return std::nullopt;
}

bool follow_holding(const Mob& mob, ObjectRef* player) {
  if (!player || !player->is_player() || invisible(mob, *player)) return false;
  const std::string item = static_cast<Player*>(player)->wielded_item().name();
  const Json& follow = mob.get("follow");
  if (follow.is_string()) return follow.get_ref<const std::string&>() == item;
  return follow.is_array() && listed(follow, item);
}

// The cheap refusals come before the search. Damage switched off or creative mode stops attacks on
// npcs and animals too, not just on players.
void monster_attack(Mob& mob) {
  const MobSettings& settings = mob.mobs.settings;
  if (mob.text("type") != "monster" || !settings.enable_damage || settings.creative_mode ||
      mob.text("state") == "attack" || day_docile(mob) == true)
    return;
  const Json& list = mob.get("specific_attack");
  const bool animals = mob.flag("attack_animals");
  ObjectPtr target = nearest_seen(mob, [&](ObjectRef& o) {
    // Players are matched against the list under the fixed word "player", other objects under
    // their type name. An animal must pass the list and also needs attack_animals on this mob.
    if (o.is_player()) return !invisible(mob, o) && specific_attack(list, "player");
    const std::string kind = kind_of(o);
    return specific_attack(list, o.type_name()) && (kind == "npc" || (kind == "animal" && animals));
  });
  if (target) do_attack(mob, target);
}

void npc_attack(Mob& mob) {
  if (mob.text("type") != "npc" || !mob.flag("attacks_monsters") || mob.text("state") == "attack") return;
  ObjectPtr target = nearest_seen(mob, [](ObjectRef& o) { return kind_of(o) == "monster"; });
  if (target) do_attack(mob, target);
}

void runaway_from(Mob& mob) {
  const Json& list = mob.get("runaway_from");
  if (!list.is_array()) return;
  const std::string owner = mob.text("owner");
  // The owner and invisible players are no threat, nor is another mob of the same type, even when
  // the list names it.
  ObjectPtr threat = nearest_seen(mob, [&](ObjectRef& o) {
    std::string name;
    if (o.is_player()) {
      if (invisible(mob, o) || o.player_name() == owner) return false;
      name = "player";
    } else {
      if (!entity_of(&o)) return false;
      name = o.type_name();
    }
    return !name.empty() && name != mob.type.name && specific_runaway(list, name);
  });
  if (!threat) return;
  // The yaw is set once, from the positions at this moment. Clearing "following" drops whatever
  // the mob was following, so that it does not compete with the flight.
  set_yaw(mob, yaw_away(mob, mob.pos(), threat->pos()), 4);
  mob.set("state", "runaway");
  mob.set("runaway_timer", 3);
  mob.clear_ref("following");
}

} // namespace vk
