// What follows an explosion's work on the map: players and entities hurt and
// pushed, the drops thrown out, the flash, smoke and debris.
#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/map/world.h"
#include "mods/tnt/explosion.h"

namespace vk {

namespace {

// The greatest speed calc_velocity gives back when there is a direction to push in.
constexpr double kMaxKnockback = 250;

// Rounds halves upward, so 2.5 gives 3 and -2.5 gives -2. The clamp keeps the value within the
// range of int before the cast.
int whole(double v) { return int(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); }

// A player is thrown by moving them, an entity by its velocity.
void push_player(Api& api, Player& player, const Vec3d& center, double d, double damage) {
  const Vec3d offset = player.pos() - center;
  // A player exactly at the centre has no direction to normalize; the zero vector leaves them at
  // the centre, lifted by 0.2.
  const Vec3d u = offset.length() > 0 ? normalize(offset) : Vec3d{};
  // Places the player one node farther out than d. At distance 4 they land at 5, and at 0.5, where
  // d was raised to 1, they land at 2.
  player.set_pos(center + u * (d + 1) + Vec3d{0, 0.2, 0});
  api.players().set_hp(player, std::max(0, whole(player.hp() - damage)));
}

} // namespace

void entity_physics(TntTable& tnt, const Vec3d& pos, double damage_radius, DropCollection& drops) {
  Api& api = tnt.api;
  ObjectManager& objects = api.objects();
  // The list is taken first: a blast operation may remove its object.
  for (const ObjectPtr& obj : objects.objects_in_radius(pos, damage_radius)) {
    // The blast of an earlier object in the list may have removed this one in the meantime.
    if (obj->removed()) continue;
    // Distances below 1 count as 1, which keeps the division below finite and caps the damage at 4
    // times the radius.
    const double d = std::max(1.0, obj->pos().distance(pos));
    // With a damage radius of 6, an object at distance 3 takes 4 / 3 * 6 = 8, and one at distance
    // 6 takes 4.
    const double damage = 4 / d * damage_radius;
    if (auto* player = dynamic_cast<Player*>(obj.get())) {
      push_player(api, *player, pos, d, damage);
      continue;
    }
    // Entities decide for themselves: the answer says whether they are pushed, whether they are
    // hurt and what they drop. Players never get here.
    BlastResult answer = objects.blast(*obj, damage);
    if (answer.do_knockback)
      obj->set_velocity(calc_velocity(api.random(), pos, obj->pos(), obj->velocity(), 10 * damage_radius));
    auto immortal = obj->armor_groups().find("immortal");
    // A missing "immortal" group and a rating of 0 both mean that the object can be hurt.
    if (answer.do_damage && (immortal == obj->armor_groups().end() || immortal->second == 0)) {
      ToolCapabilities caps;
      caps.full_punch_interval = 1.0;
      caps.damage_groups["fleshy"] = std::max(0, whole(damage));
      objects.punch(*obj, obj.get(), 1.0, &caps);
    }
    // These join the drops of the destroyed nodes, so this function has to run before eject_drops.
    for (const ItemStack& item : answer.drops) add_drop(tnt, drops, item);
  }
}

Vec3d calc_velocity(SharedRandom& random, const Vec3d& from, const Vec3d& to, const Vec3d& old_velocity,
                    double power) {
  // Equal points give no direction to push in.
  if (from == to) return old_velocity;
  const double distance = from.distance(to);
  // The push weakens with distance: power 60 at distance 4 adds a speed of 15. Within distance 1
  // the full power applies.
  Vec3d v = normalize(to - from) * (power / std::max(1.0, distance));
  // Separate variables fix the order of the draws from the shared random source.
  const double a = random.uniform(), b = random.uniform(), c = random.uniform();
  v = v + old_velocity + Vec3d{a - 0.5, b - 0.5, c - 0.5};
  // Scales the whole vector, so the direction is kept: a speed of 500 is halved to 250.
  if (const double len = v.length(); len > kMaxKnockback) v = v * (kMaxKnockback / len);
  return v;
}

Vec3d rand_pos(TntTable& tnt, const Vec3d& center, int radius) {
  SharedRandom& random = tnt.api.random();
  World& world = tnt.api.world();
  // Tries spots at the centre's height, offset by whole nodes. After five failures the centre is
  // used, whatever stands there.
  for (int tries = 0; tries < 5; ++tries) {
    const Vec3d spot{center.x + random.range(-radius, radius), center.y, center.z + random.range(-radius, radius)};
    const content_t c = world.get_content(round_to_node(spot));
    // These ids are sorted out before their definition is looked up.
    if (c == CONTENT_IGNORE || c == CONTENT_UNKNOWN) continue;
    const ItemDef& def = tnt.api.items().node_def(c);
    if (!def.placeholder && !def.walkable) return spot;
  }
  return center;
}

void eject_drops(TntTable& tnt, const DropCollection& drops, const Vec3d& pos, int radius) {
  SharedRandom& random = tnt.api.random();
  // The largest pile thrown at once is the radius squared, 16 at radius 4.
  const int64_t piece = int64_t(radius) * radius;
  for (const auto& [name, drop] : drops) {
    const int64_t max = std::max(1, tnt.api.items().stack_max(name));
    // At most one full stack per item name is thrown. With 250 collected, a maximum of 99 and
    // radius 4, that makes six piles of 16 and one of 3.
    int64_t count = std::min(drop.count, max);
    while (count > 0) {
      // At least one item is taken, otherwise a radius of 0 would give empty piles and the loop
      // would not end.
      const int64_t take = std::max<int64_t>(1, std::min({piece, count, max}));
      ItemStack stack = drop.stack;
      stack.set_count(int(take));
      const Vec3d at = rand_pos(tnt, pos, radius);
      if (ObjectPtr obj = add_item(tnt.api.objects(), at, stack)) {
        if (auto* e = dynamic_cast<Entity*>(obj.get())) e->set_field("collect", true);
        obj->set_acceleration({0, -10, 0});
        const int vx = random.range(-3, 3), vy = random.range(0, 10), vz = random.range(-3, 3);
        obj->set_velocity({double(vx), double(vy), double(vz)});
      }
      // Counted down even when no object was created, so a failed spawn cannot keep the loop
      // going.
      count -= take;
    }
  }
}

void add_effects(TntTable& tnt, const Vec3d& pos, int radius, const DropCollection& drops) {
  Effects& effects = tnt.api.effects();
  effects.add_particle({.pos = pos,
                        .expirationtime = 0.4,
                        .size = 10.0 * radius,
                        .collisiondetection = false,
                        .vertical = false,
                        .texture = "tnt_boom.png",
                        .glow = 15});
  // Half the edge of the spawn box: its sides are as long as the radius, centred on the blast.
  const Vec3d half{radius / 2.0, radius / 2.0, radius / 2.0};
  effects.add_particlespawner({.amount = 64,
                               .time = 0.5,
                               .minpos = pos - half,
                               .maxpos = pos + half,
                               .minvel = {-10, -10, -10},
                               .maxvel = {10, 10, 10},
                               .minexptime = 1,
                               .maxexptime = 2.5,
                               .minsize = 3.0 * radius,
                               .maxsize = 5.0 * radius,
                               .texture = "tnt_smoke.png"});
  // The debris looks like the most plentiful node thrown out.
  std::string texture = "tnt_blast.png";
  int64_t most = 0;
  for (const auto& [name, drop] : drops) {
    // On equal counts the name that comes first in the alphabetical order of the map is kept.
    if (drop.count <= most) continue;
    most = drop.count;
    const ItemDef* def = tnt.api.items().find(name);
    if (def && def->is_node() && !def->tiles.empty()) texture = def->tiles.front();
  }
  effects.add_particlespawner({.amount = 64,
                               .time = 0.1,
                               .minpos = pos - half,
                               .maxpos = pos + half,
                               .minvel = {-3, 0, -3},
                               .maxvel = {3, 5, 3},
                               .minacc = {0, -10, 0},
                               .maxacc = {0, -10, 0},
                               .minexptime = 0.8,
                               .maxexptime = 2.0,
                               .minsize = 0.66 * radius,
                               .maxsize = 2.0 * radius,
                               .collisiondetection = true,
                               .texture = texture});
}

} // namespace vk
