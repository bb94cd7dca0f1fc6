/*
 * Turns one hit on a mob into its consequences. mob_punch asks the type's own hook first, then
 * works out the damage, wears the weapon, and from 1 damage up takes health, plays the hit sound,
 * bleeds and may knock the mob back. After that it deals with the hitter: the mob may flee or
 * strike back, and others nearby are called in even if it has just died. Healing hits and refused
 * ones return before that second half.
 */
#include "mods/vkt_mobs/mob_punch.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_death.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr double kDefaultPunchInterval = 1.4;
constexpr double kKnockbackPause = 0.25;
constexpr double kWeaponSoundDistance = 8;
constexpr double kPunchSoundDistance = 5;

double damage_of(const ObjectRef& target, const ToolCapabilities& caps, double time_from_last_punch) {
  const double interval = caps.full_punch_interval;
  double share = time_from_last_punch / interval;
  // A quick repeat does only part of the damage. An interval of 0 gives infinity, clamped to a
  // full share, or NaN for 0 / 0, which std::clamp would not catch and which counts as full too.
  share = std::isnan(share) ? 1 : std::clamp(share, 0.0, 1.0);
  double damage = 0;
  for (const auto& [group, value] : caps.damage_groups) {
    auto armor = target.armor_groups().find(group);
    // Armour is a percentage, and a group the target lacks adds nothing. A value of 8 at half the
    // interval against armour 50 does 8 * 0.5 * 50 / 100 = 2.
    damage += value * share * (armor == target.armor_groups().end() ? 0 : armor->second) / 100.0;
  }
  return damage;
}

// The damage of the first `immune_to` entry naming the weapon.
std::optional<double> immunity(const Mob& mob, const std::string& weapon) {
  const Json& list = mob.get("immune_to");
  if (!list.is_array()) return std::nullopt;
  for (const Json& entry : list) {
    if (!entry.is_array() || entry.empty() || entry[0] != weapon) continue;
    // An entry without a number means no damage at all; a negative number heals, as mob_punch
    // shows.
    return entry.size() > 1 && entry[1].is_number() ? entry[1].get<double>() : 0.0;
  }
  return std::nullopt;
}

// The numbered sounds of the weapon's definition, or "default_punch" for a
// weapon without a sound table. Nodes carry a sound table of named entries
// only; items may list numbered hit sounds under their field "sounds".
void hit_sound(Mob& mob, const ItemDef* weapon) {
  Api& api = mob.mobs.api;
  SoundParams params;
  params.object = mob.object.id();
  const Json* sounds = weapon && weapon->custom.contains("sounds") ? &weapon->custom["sounds"] : nullptr;
  if (!sounds && !(weapon && weapon->is_node())) {
    params.max_hear_distance = kPunchSoundDistance;
    api.effects().sound_play(SoundSpec{"default_punch"}, params);
    return;
  }
  std::vector<std::string> numbered;
  if (sounds && sounds->is_array())
    for (const Json& s : *sounds)
      if (s.is_string()) numbered.push_back(s.get<std::string>());
  // Nodes, and items whose table holds no numbered strings, end here in silence.
  if (numbered.empty()) return;
  params.max_hear_distance = kWeaponSoundDistance;
  api.effects().sound_play(SoundSpec{numbered[api.random().range(0, int(numbered.size()) - 1)]}, params);
}

void bleed(Mob& mob) {
  const double amount = mob.number("blood_amount", 5);
  // Written as a negated test so that NaN is turned away along with zero and negative amounts.
  if (!(amount > 0) || mob.mobs.settings.disable_blood) return;
  Api& api = mob.mobs.api;
  const Json& texture = mob.get("blood_texture");
  std::string name = "mobs_blood.png";
  if (texture.is_string()) name = texture.get<std::string>();
  else if (texture.is_array() && !texture.empty()) {
    const Json& drawn = texture[api.random().range(0, int(texture.size()) - 1)];
    if (drawn.is_string()) name = drawn.get<std::string>();
  }
  const Json& box = mob.get("collisionbox");
  double height = box.is_array() && box.size() == 6 && box[1].is_number() && box[4].is_number()
                      ? box[4].get<double>() - box[1].get<double>()
                      : 0;
  // The particles start half the box height above the position, 0.9 for a box from 0 to 1.8. The
  // amount is capped at 1000 before it becomes an int.
  effect(api, mob.pos() + Vec3d{0, height / 2, 0}, int(std::min(amount, 1000.0)), name,
         EffectParams{.min_size = 0.5, .max_size = 1, .radius = 1, .gravity = -10});
}

void wear_weapon(Player& player, ItemStack weapon, const ItemDef* def, double interval, Api& api) {
  if (api.settings().get_bool("creative_mode", false) || !def || !def->tool_capabilities) return;
  // Wear grows with the interval, about 120 for each second of it. `weapon` is a copy and replaces
  // whatever is in the hand, so it must still be the stack that struck.
  weapon.add_wear(std::floor((interval / 75.0) * 9000.0));
  player.set_wielded_item(weapon);
}

bool answers_call(const Json& group_attack, const std::string& punched) {
  if (group_attack.is_boolean()) return false; // true answers only its own kind
  if (!group_attack.is_array()) return false;
  for (const Json& n : group_attack)
    if (n == punched) return true;
  return false;
}

// Kin with `group_attack` take on the hitter; loyal pets of the hitting
// player take on the punched mob.
void call_for_help(Mob& mob, const ObjectPtr& hitter, const std::string& name) {
  Mobs& mobs = mob.mobs;
  const ObjectPtr punched = mob.object.shared_from_this();
  // The circle is drawn around the hitter, with the punched mob's view range as its radius.
  for (const ObjectPtr& o : mobs.api.objects().objects_in_radius(hitter->pos(), mob.number("view_range", 16))) {
    if (o == hitter) continue; // never its own target
    auto other = mob_of(o.get(), mobs);
    if (!other) continue;
    const Json& group = other->get("group_attack");
    const bool grouped = group.is_array() || (group.is_boolean() && group.get<bool>());
    const std::string owner = other->text("owner");
    // Mobs already attacking keep their target, and those owned by the hitting player stay out of
    // it.
    if (grouped && other->text("state") != "attack" && owner != name &&
        (o->type_name() == mob.type.name || answers_call(group, mob.type.name)))
      do_attack(*other, hitter);
    // Without the test for an empty name, a hitter that is no player would match mobs whose owner
    // is the empty string.
    if (!name.empty() && owner == name && other->has("owner_loyal") && other->get("owner_loyal") != false &&
        o != punched)
      do_attack(*other, punched);
  }
}

} // namespace

void mob_punch(Mob& mob, ObjectRef* hitter, double time_from_last_punch, const ToolCapabilities* caps,
               std::optional<Vec3d> dir) {
  Mobs& mobs = mob.mobs;
  Api& api = mobs.api;
  if (mob.type.hooks.do_punch && !mob.type.hooks.do_punch(mob, hitter, time_from_last_punch, caps, dir)) return;
  // The hook may have removed the mob even though it let the punch go on.
  if (mob.gone()) return;
  if (!caps) {
    api.log().warning("[mobs] Mod profiling enabled, damage not enabled");
    return;
  }
  Player* player = hitter && hitter->is_player() && !hitter->removed() ? static_cast<Player*>(hitter) : nullptr;
  const std::string name = player ? player->player_name() : "";
  if (mob.flag("protected") && player && api.world().is_protected(round_to_node(mob.pos()), name)) return;

  const ItemStack weapon = player ? player->wielded_item() : ItemStack();
  if (player)
    if (VktHunger* hunger = find_vkt_hunger(api)) hunger->exhaust(name, VktHunger::EXHAUST_ATTACK);

  // A time of 0 would make the share, and with it the damage, 0. With an interval of 1, 0.2 gives
  // a fifth of the full damage.
  if (time_from_last_punch == 0) time_from_last_punch = 0.2;
  double damage = damage_of(mob.object, *caps, time_from_last_punch);
  if (auto immune = immunity(mob, weapon.name())) damage = *immune;
  // Subtracting a negative number heals: -2.5 is floored to -3 and adds 3 health, with no wear and
  // no answer to the hitter. Damage between -1 and 1 leaves health alone but still wears the
  // weapon and provokes the mob.
  if (damage <= -1) {
    mob.set("health", mob.number("health") - std::floor(damage));
    return;
  }
  const double interval = caps->full_punch_interval;
  const ItemDef* weapon_def = api.items().find(weapon.name());
  if (player) wear_weapon(*player, weapon, weapon_def, interval, api);

  bool died = false;
  if (damage >= 1) {
    hit_sound(mob, weapon_def);
    bleed(mob);
    mob.set("health", mob.number("health") - std::floor(damage));
    // Death is settled before the knockback, so a dead or removed mob is not pushed.
    died = check_for_death(mob, "hit").value_or(false) || mob.gone();
    if (!died && mob.flag("knock_back") && time_from_last_punch >= interval) {
      auto push = caps->damage_groups.find("knockback");
      // A "knockback" damage group sets the push outright. Otherwise faster weapons push harder:
      // an interval of 1.0 gives 0.4 * 2 * 1.5 = 1.2, and 1.4 or more gives no sideways push.
      const double kb = push != caps->damage_groups.end() ? push->second
                                                           : (1.4 - std::min(interval, 1.4)) * 2 * 1.5;
      // No lift is added for a mob already rising, so repeated hits do not stack it, nor for a
      // flying one.
      const double up = mob.object.velocity().y > 0 || mob.flies() ? 0 : 2;
      const Vec3d d = dir.value_or(Vec3d{});
      mob.object.set_velocity({d.x * kb, up, d.z * kb});
      mob.set("pause_timer", kKnockbackPause);
    }
  }
  // A mob never turns on itself (a blast or its own lava), and a punch by
  // nobody has nobody to flee from or strike back at.
  if (!hitter || hitter == &mob.object || hitter->removed()) return;
  const ObjectPtr hitter_ref = hitter->shared_from_this();

  if (!died && mob.flag("runaway")) {
    set_yaw(mob, yaw_away(mob, mob.pos(), hitter->pos()), 6);
    // The strike-back below clears this state again when its conditions hold.
    mob.set("state", "runaway");
    mob.set("runaway_timer", 0);
    mob.clear_ref("following");
  }
  // Young mobs fight back only if they are monsters. The owner and players listed in `invis` are
  // neither attacked nor have help called against them.
  if (!mob.flag("passive") && mob.text("state") != "flop" && (!mob.is_child() || mob.text("type") == "monster") &&
      name != mob.text("owner") && !mobs.invis.count(name)) {
    if (!died) {
      mob.set("state", "");
      do_attack(mob, hitter_ref);
    }
    call_for_help(mob, hitter_ref, name);
  }
}

} // namespace vk
