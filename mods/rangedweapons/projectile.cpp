/*
 * Turns parameter rows into registered entities and runs the step they share. Activation gives an
 * entity a fresh state; each step then adds to its timer, punches objects nearby once armed, tests
 * the node it is in and stores its position last. That stored position links one step to the next:
 * it places sounds and dropped items at the point reached before the hit.
 */
#include <any>
#include <optional>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/rangedweapons/rangedweapons_table.h"

namespace vk {

namespace {

// What a projectile keeps: seconds since it was made, and where it stood at
// the end of its previous step.
struct ProjectileState {
  double timer = 0;
  // Empty until the first step ends, which keeps the block test off during that step.
  std::optional<Vec3d> previous;
};

ObjectProperties look_properties(const ProjectileLook& look) {
  ObjectProperties p;
  p.physical = false;
  p.collide_with_objects = false;
  p.collisionbox = {0, 0, 0, 0, 0, 0};
  p.static_save = false; // nothing of it is saved: it is not stored with the map
  switch (look.kind) {
  case ProjectileLook::Kind::item:
    p.visual = "wielditem";
    p.textures = {look.image};
    p.visual_size = {look.size, look.size, look.size};
    break;
  case ProjectileLook::Kind::sprite:
    p.visual = "sprite";
    p.textures = {look.image};
    p.visual_size = {look.size, look.size, look.size};
    break;
  case ProjectileLook::Kind::flat_cube:
    p.visual = "cube";
    // A cube takes one texture per face, so the image is repeated six times.
    p.textures = std::vector<std::string>(6, look.image);
    p.visual_size = {0.5, 0, 0.5};
    break;
  }
  return p;
}

// Nodes without a registered definition count as solid.
bool walkable_at(Api& api, const Vec3d& pos) {
  const ItemDef* def = api.items().find(api.world().get_node(round_to_node(pos)).name);
  return !def || def->walkable;
}

} // namespace

void Rangedweapons::register_projectile(const ProjectileRow& row) {
  rows.push_back(row);
  EntityDef def;
  def.name = row.entity;
  def.initial_properties = look_properties(row.look);
  def.on_activate = [](Entity& self, const std::string&, double) { self.data = ProjectileState{}; };
  // The row is captured by value because `rows` may move its elements when it grows. Its text
  // members are plain pointers, so the strings must outlive the entity definition.
  def.on_step = [this, row](Entity& self, double dtime, const MoveResult&) { projectile_step(self, dtime, row); };
  api.objects().register_entity(std::move(def));
}

void Rangedweapons::projectile_step(Entity& self, double dtime, const ProjectileRow& row) {
  if (!self.data.has_value()) self.data = ProjectileState{};
  // The pointer form of any_cast reaches the stored state itself, so the changes below last until
  // the next step.
  auto* state = std::any_cast<ProjectileState>(&self.data);
  state->timer += dtime;
  const Vec3d pos = self.pos();
  // A hit in the first step, before there is a previous position, sounds where the projectile is.
  const Vec3d sound_at = state->previous.value_or(pos);
  ObjectManager& objects = api.objects();
  bool ends = false;
  if (state->timer > row.arm_time) {
    ToolCapabilities caps;
    caps.full_punch_interval = row.full_punch_interval;
    caps.damage_groups = {{"fleshy", row.damage}};
    for (const ObjectPtr& o : objects.objects_in_radius(pos, row.hit_radius)) {
      if (o->removed()) continue;
      const bool player = o->is_player();
      // Projectiles of the same kind and dropped items are passed over. The launching player is
      // not, so arm_time has to carry the projectile clear: a brick at 20 nodes per second with
      // 0.12 s flies about 2.4 nodes, beyond its hit radius of 1.
      if (!player && (o->type_name() == row.entity || o->type_name() == kItemEntityName)) continue;
      objects.punch(*o, &self, row.punch_time, &caps);
      api.effects().sound_play({row.hit_sound, player ? row.hit_gain_on_players : row.hit_gain}, {.pos = sound_at});
      // The loop goes on after an ending hit, so one step can punch several objects.
      if (player ? row.ends_on_player : row.ends_on_entity) ends = true;
    }
    if (self.removed()) return; // a punch operation took it away
  }
  if (state->previous && walkable_at(api, pos)) {
    // The item drops at the previous position, since the current one is inside a walkable node.
    // Creative play drops nothing because the throw spent nothing.
    if (*row.block_item && !creative()) add_item(objects, *state->previous, ItemStack(row.block_item));
    if (*row.block_sound) api.effects().sound_play({row.block_sound, row.block_gain}, {.pos = *state->previous});
    if (row.ends_at_block) ends = true;
  }
  state->previous = pos;
  if (ends) objects.remove(&self);
}

bool Rangedweapons::creative() const { return api.settings().get_bool("creative_mode", false); }

} // namespace vk
