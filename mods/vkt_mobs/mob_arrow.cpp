/*
 * Registers arrow types and runs their flight. Registration copies the definition into an entity
 * type whose step calls either the definition's own step or arrow_step. That default step counts
 * the arrow's age, draws the tail, then tests the node and after it the nearby objects, and the
 * arrow is removed at the first hit. The shooter must have set `switch` before the first step.
 */
#include "mods/vkt_mobs/mob_arrow.h"

#include <memory>
#include <numbers>

#include "engine/content/item_stack.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// Counted in steps, not in seconds: an arrow still flies at step 150 and is removed at step 151.
constexpr int kLifeSteps = 150;
constexpr double kHitRadius = 1.0;

std::optional<Vec3d> vec_of(const Json& v) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    return std::nullopt;
  return Vec3d{v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

double number_of(const Entity& e, const char* key) {
  const Json v = e.field(key);
  return v.is_number() ? v.get<double>() : 0;
}

// Calls the hook of the first object that qualifies and stops there, so one arrow hits one object
// at most. The owner test covers mobs only; a player in range is hit whoever shot.
bool hit_object(Mobs& mobs, Entity& arrow, const ArrowDefinition& def) {
  const Json owner = arrow.field("owner_id");
  for (const ObjectPtr& o : mobs.api.objects().objects_in_radius(arrow.pos(), kHitRadius)) {
    if (o.get() == &arrow || o->removed()) continue;
    if (o->is_player()) {
      if (!def.hit_player) continue;
      def.hit_player(arrow, *o);
      return true;
    }
    // Without the owner and type tests an arrow would strike its own shooter as it leaves, or
    // another arrow of its kind that carries the mob mark.
    if (def.hit_mob && pfe_is_mob(o.get()) && owner != o->identity() && o->type_name() != arrow.type_name()) {
      def.hit_mob(arrow, *o);
      return true;
    }
  }
  return false;
}

} // namespace

void arrow_step(Mobs& mobs, Entity& arrow, const ArrowDefinition& def) {
  Api& api = mobs.api;
  const double steps = number_of(arrow, "timer") + 1;
  arrow.set_field("timer", steps);
  const Vec3d pos = arrow.pos();
  if (number_of(arrow, "switch") == 0 || steps > kLifeSteps || !within_limits(pos, 0)) {
    api.objects().remove(&arrow);
    return;
  }
  if (def.tail == 1 && !def.tail_texture.empty()) {
    ParticleDef p;
    p.pos = pos;
    p.expirationtime = def.expire;
    p.size = def.tail_size;
    p.texture = def.tail_texture;
    p.glow = def.glow;
    api.effects().add_particle(p);
  }
  if (def.hit_node) {
    const ItemDef& node = node_ok(mobs, pos);
    if (node.walkable) {
      def.hit_node(arrow, round_to_node(pos), node.name);
      // The hook may have removed the arrow itself, in which case nothing is dropped.
      if (def.drop && !arrow.removed()) {
        // The last position lies before the node that was hit, so the item does not appear inside
        // it. An arrow that hits at its first step has none yet and drops one node higher.
        Vec3d at = vec_of(arrow.field("lastpos")).value_or(pos + Vec3d{0, 1, 0});
        add_item(api.objects(), at, ItemStack(arrow.type_name(), 1));
      }
      api.objects().remove(&arrow);
      return;
    }
  }
  if ((def.hit_player || def.hit_mob) && hit_object(mobs, arrow, def)) {
    api.objects().remove(&arrow);
    return;
  }
  // Reached only by an arrow that goes on flying, so the next step finds here where this one was.
  arrow.set_field("lastpos", Json::array({pos.x, pos.y, pos.z}));
}

void register_arrow(Mobs& mobs, const std::string& name, ArrowDefinition def) {
  if (name.empty()) return;
  // The step function below shares this one definition, which keeps it alive as long as the type
  // is registered.
  auto shared = std::make_shared<const ArrowDefinition>(std::move(def));
  EntityDef e;
  e.name = name;
  ObjectProperties& p = e.initial_properties;
  p.physical = false;
  p.collisionbox = Box{0, 0, 0, 0, 0, 0};
  p.visual = shared->visual.empty() ? p.visual : shared->visual;
  p.visual_size = shared->visual_size;
  p.textures = shared->textures;
  if (shared->rotate) {
    p.automatic_face_movement_dir = true;
    p.automatic_face_movement_dir_offset = *shared->rotate - std::numbers::pi / 180;
  }
  e.fields = Json{{"velocity", shared->velocity}, {"drop", shared->drop},     {"owner_id", shared->owner_id},
                  {"timer", 0},                   {"switch", 0},             {"tail", shared->tail},
                  {"tail_texture", shared->tail_texture}, {"tail_size", shared->tail_size},
                  {"expire", shared->expire},     {"glow", shared->glow}};
  if (shared->on_activate) e.on_activate = shared->on_activate;
  // Kept as a bare pointer, so the mob table must outlive the registered type.
  Mobs* m = &mobs;
  // A definition with its own step gets none of the default work: no life limit, tail or hit tests
  // unless it calls arrow_step itself.
  e.on_step = [m, shared](Entity& self, double dtime, const MoveResult&) {
    if (shared->on_step) shared->on_step(self, dtime);
    else arrow_step(*m, self, *shared);
  };
  // Nothing of an arrow is kept: one loaded again has no switch and goes.
  e.get_staticdata = [](Entity&) { return std::string(); };
  mobs.api.objects().register_entity(std::move(e));
}

} // namespace vk
