/*
 * Settles what a change of health means for a mob. check_for_death compares health with the
 * old_health left by its last run, then either updates a living mob or takes it through drops,
 * sound and removal. item_drop empties the drop list after using it, so a mob still playing its
 * death animation has nothing to drop a second time. Removal is immediate, or put off by a server
 * timer when the type has a usable death animation.
 */
#include "mods/vkt_mobs/mob_death.h"

#include <cmath>

#include "engine/content/item_stack.h"
#include "engine/core/random.h"
#include "engine/craft/craft_registry.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr double kDefaultDieSpeed = 15;

std::string sound_of(const Mob& mob, const char* event) {
  const Json& sounds = mob.get("sounds");
  if (!sounds.is_object()) return "";
  auto it = sounds.find(event);
  return it != sounds.end() && it->is_string() ? it->get<std::string>() : "";
}

// Rounds down and limits the value before the cast, because converting a double outside the int
// range is undefined in C++. So 2.7 gives 2, -0.5 gives -1, 1e9 gives 65535, and an infinite
// number gives the fallback.
int whole(const Json& entry, const char* key, int fallback) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  return std::isfinite(v) ? int(std::clamp(std::floor(v), -65535.0, 65535.0)) : fallback;
}

// Seconds of the death animation, or nullopt when the type has none.
std::optional<double> death_animation_length(const Mob& mob) {
  const Json& anim = mob.get("animation");
  if (!anim.is_object()) return std::nullopt;
  const Json start = anim.value("die_start", Json()), end = anim.value("die_end", Json());
  if (!start.is_number() || !end.is_number()) return std::nullopt;
  double speed = anim.value("die_speed", Json()).is_number() ? anim["die_speed"].get<double>() : kDefaultDieSpeed;
  // A speed of 0 or less would keep a dying mob forever.
  if (!(speed > 0) || !std::isfinite(speed)) speed = kDefaultDieSpeed;
  // With die_start 100, die_end 130 and speed 15 this is 2 seconds; an end before the start gives
  // 0.
  double length = (end.get<double>() - start.get<double>()) / speed;
  return std::isfinite(length) ? std::max(0.0, length) : 0.0;
}

} // namespace

void item_drop(Mob& mob, bool cooked) {
  Api& api = mob.mobs.api;
  if (!mob.mobs.settings.drop_items) return;
  if (mob.is_child() && mob.text("type") != "monster") return;
  const Json drops = mob.get("drops");
  const Vec3d pos = mob.pos();
  if (drops.is_array())
    for (const Json& entry : drops) {
      if (!entry.is_object() || !entry.value("name", Json()).is_string()) continue;
      // A missing or sub-1 chance drops always; reversed bounds are swapped.
      int chance = std::max(1, whole(entry, "chance", 1));
      if (api.random().range(1, chance) != 1) continue;
      int lo = whole(entry, "min", 1), hi = whole(entry, "max", 1);
      if (lo > hi) std::swap(lo, hi);
      int count = api.random().range(lo, hi);
      // The bounds may reach 0 or below: min 0 and max 2 leave nothing in a third of the rolls.
      if (count <= 0) continue;
      std::string item = entry["name"].get<std::string>();
      if (cooked) {
        // Only the name of the cooked result is used; the count stays as rolled, and an item with
        // no cooking result drops raw.
        CraftResult result = api.crafts().cook(ItemStack(item, 1));
        if (!result.item.empty()) item = result.item.name();
      }
      ObjectPtr dropped = add_item(api.objects(), pos, ItemStack(item, count));
      if (!dropped) continue;
      if (dropped->type_name() != kItemEntityName) {
        api.objects().remove(dropped);
        continue;
      }
      double w = api.random().range(-10, 10), w2 = api.random().range(-10, 10);
      dropped->set_velocity({w / 9, 6, w2 / 9});
    }
  mob.set("drops", Json::array());
}

std::optional<bool> check_for_death(Mob& mob, const std::string& cause) {
  if (mob.gone()) return std::nullopt;
  Api& api = mob.mobs.api;
  double health = mob.number("health"), old_health = mob.number("old_health");
  // Equal values end the check only above 0, so a mob at 0 health is handled as dying even when
  // old_health is 0 too.
  if (health == old_health && health > 0) return std::nullopt;
  bool damaged = health < old_health;
  mob.set("old_health", health);
  if (health > 0) {
    double hp_max = mob.number("hp_max", 10);
    if (health > hp_max) {
      mob.set("health", hp_max);
      // old_health is lowered as well; otherwise the cut from, say, 25 to an hp_max of 20 would
      // look like damage at the next check.
      mob.set("old_health", hp_max);
    }
    if (damaged) mob_sound(mob, sound_of(mob, "damage"));
    if (!mob.has("nametag2")) mob.set("nametag2", mob.text("nametag"));
    return false;
  }
  item_drop(mob, cause == "lava");
  mob_sound(mob, sound_of(mob, "death"));
  const Vec3d pos = mob.pos();
  if (mob.type.hooks.on_die) {
    mob.type.hooks.on_die(mob, pos);
    api.objects().remove(&mob.object);
    return true;
  }
  if (auto length = death_animation_length(mob)) {
    mob.clear_ref("attack");
    mob.set("v_start", false);
    mob.set("timer", 0);
    mob.set("blinktimer", 0);
    mob.set("passive", true);
    mob.set("state", "die");
    set_velocity(mob, 0);
    set_animation(mob, "die");
    // The timer holds a weak pointer, so it does not keep the object alive, and an object already
    // gone when the timer fires is left alone.
    std::weak_ptr<ObjectRef> dying = mob.object.weak_from_this();
    api.server().after(*length, [&api, dying] {
      if (ObjectPtr o = dying.lock(); o && !o->removed()) api.objects().remove(o);
    });
  } else {
    api.objects().remove(&mob.object);
  }
  effect(api, pos, 20, "tnt_smoke.png");
  return true;
}

} // namespace vk
