// The blaze fireball, which lights the cell it came through; the dragon
// fireball, which blasts what it strikes; and the dragon roar, which hurts
// and clears what it passes for eight seconds.
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/map/world.h"
#include "engine/objects/entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/mobs_qd/creatures.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mob_death.h"
#include "mods/vkt_mobs/mob_pathfinding.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

constexpr const char* kRoar = "mobs_qd:roar_of_the_dragon2";
constexpr const char* kDragon = "mobs_qd:enderdragon";
constexpr double kRoarLife = 8;    // wall-clock seconds
constexpr int kRoarDamage = 5;
constexpr double kRoarReach = 1;

ArrowDefinition sprite(double size, const char* texture, double velocity) {
  ArrowDefinition def;
  def.visual = "sprite";
  def.visual_size = {size, size, size};
  def.textures = {texture};
  def.velocity = velocity;
  return def;
}

void punch(Api& api, Entity& arrow, ObjectRef& target, double interval, int fleshy) {
  ToolCapabilities caps;
  caps.full_punch_interval = interval;
  caps.damage_groups["fleshy"] = fleshy;
  api.objects().punch(target, &arrow, 1.0, &caps, std::nullopt);
}

void loud_explosion_sound(Api& api, const Vec3d& pos) {
  SoundParams params;
  params.pos = pos;
  params.max_hear_distance = 128;
  api.effects().sound_play(SoundSpec{"tnt_explode", 1.5}, params);
}

// The cell the fireball came through just before the hit catches fire when
// it holds air or a replaceable flammable node. Mobs change no node of a
// protected cell, and none at all without griefing.
void light_crash_cell(const MobsQd& qd, Mobs& mobs, Entity& fireball, const Pos& hit) {
  Api& api = mobs.api;
  const Vec3d v = fireball.velocity();
  const Vec3d back = v.length() > 0 ? normalize(v) : Vec3d{};
  const Pos cell = round_to_node(to_real(hit) - back);
  if (!mobs.settings.griefing || api.world().is_protected(cell, "")) return;
  auto node = api.world().get_node_or_nothing(cell);
  if (!node) return;
  const ItemDef* def = api.items().find(node->name);
  if (!def || !def->is_node()) return;
  if (node->name == "air" || (def->buildable_to && def->group("flammable") >= 1))
    api.world().set_node(cell, Node{qd.item("fire")});
}

// Players lose hit points; mobs lose health through their death check;
// other objects are removed once they have none left.
void roar_strike(Mobs& mobs, ObjectRef& victim) {
  Api& api = mobs.api;
  if (std::optional<Mob> mob = mob_of(&victim, mobs)) {
    mob->set("health", mob->number("health") - kRoarDamage);
    check_for_death(*mob, "hit");
    return;
  }
  const int left = victim.hp() - kRoarDamage;
  api.objects().set_hp(victim, left);
  if (!victim.is_player() && left <= 0) api.objects().remove(&victim);
}

void roar_step(Mobs& mobs, Entity& roar) {
  Api& api = mobs.api;
  const double now = std::floor(api.clock().wall_time());
  const Json timer = roar.field("timer");
  double started = timer.is_number() ? timer.get<double>() : 0;
  if (started == 0) {
    started = now;
    roar.set_field("timer", started);
  }
  // Taken before a removal, which leaves the rest of the step to run.
  const Vec3d pos = roar.pos();
  const Pos cell = round_to_node(pos);
  if (now - started > kRoarLife || api.world().is_protected(cell, "")) api.objects().remove(&roar);
  for (const ObjectPtr& o : api.objects().objects_in_radius(pos, kRoarReach)) {
    if (o->removed() || o.get() == &roar) continue;
    const std::string type = o->is_player() ? "" : o->type_name();
    if (type == kRoar || type == kDragon) continue;
    roar_strike(mobs, *o);
  }
  if (!mobs.settings.griefing) return;
  auto clear = [&api](const Pos& p) {
    if (!api.world().is_protected(p, "") && node_may_be_cleared(api, p)) api.world().set_node(p, Node{"air"});
  };
  clear(cell);
  SharedRandom& random = api.random();
  if (random.range(1, 2) == 1) {
    const Pos offset{random.range(-1, 1), random.range(-1, 1), random.range(-1, 1)};
    clear(cell + offset);
  }
}

} // namespace

void register_qd_arrows(MobsQd& qd, Mobs& mobs) {
  Api& api = mobs.api;
  ArrowDefinition blaze = sprite(0.3, "vkt_fire_fire_charge.png", 12);
  blaze.hit_player = [&api](Entity& arrow, ObjectRef& player) { punch(api, arrow, player, 1.0, 5); };
  blaze.hit_mob = [&api](Entity& arrow, ObjectRef& mob) { punch(api, arrow, mob, 1.0, 5); };
  blaze.hit_node = [&qd, &mobs](Entity& arrow, const Pos& pos, const std::string&) {
    light_crash_cell(qd, mobs, arrow, pos);
  };
  mobs.register_arrow("mobs_qd:blaze_fireball", std::move(blaze));

  ArrowDefinition dragon = sprite(1.5, "mobs_qd_dragon_fireball.png", 6);
  dragon.hit_player = [&api](Entity& arrow, ObjectRef& player) {
    loud_explosion_sound(api, player.pos());
    punch(api, arrow, player, 0.5, 6);
  };
  dragon.hit_mob = [&api](Entity& arrow, ObjectRef& mob) {
    loud_explosion_sound(api, mob.pos());
    punch(api, arrow, mob, 0.5, 12);
  };
  dragon.hit_node = [&api, &mobs](Entity&, const Pos& pos, const std::string&) {
    mobs.explosion(to_real(pos), 3);
    loud_explosion_sound(api, to_real(pos));
  };
  mobs.register_arrow("mobs_qd:fireball2", std::move(dragon));

  ArrowDefinition roar = sprite(1, "mese_egg.png", 10);
  roar.on_step = [&mobs](Entity& arrow, double) { roar_step(mobs, arrow); };
  mobs.register_arrow(kRoar, std::move(roar));
}

} // namespace vk
