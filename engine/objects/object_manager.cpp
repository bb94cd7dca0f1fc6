/*
 * Carries entities through their life: spawn files an object in the shared table before activating
 * it, step moves the loose ones, places the attached ones and then runs the step operations, and
 * remove undoes attachments before the table lets go. Type operations may remove objects while
 * they run, so the code walks copied lists, holds shared pointers and asks removed() again
 * afterwards. An attachment is kept twice, as the parent's id in the child and as a list in
 * children_, and both change together. Saving with unload ends in remove, and restoring goes
 * through spawn.
 */
#include "engine/objects/object_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/map/map_block.h"
#include "engine/objects/falling_node.h"
#include "engine/objects/item_entity.h"
#include "engine/content/digging.h"

namespace vk {

namespace {

class AirQuery : public NodeQuery {
public:
  AirQuery() { air_.name = "air"; air_.walkable = false; air_.pointable = false; air_.drawtype = DrawType::airlike; }
  const ItemDef* node_def_at(const Pos&) const override { return &air_; }

private:
  ItemDef air_;
};

// The map block a position lies in; positions beyond the world are taken at
// the row of blocks just past its edge, which is never loaded.
Pos block_of(const Vec3d& pos) {
  constexpr double edge = MAP_LIMIT + MAP_BLOCKSIZE;
  return node_to_block(
      round_to_node({std::clamp(pos.x, -edge, edge), std::clamp(pos.y, -edge, edge), std::clamp(pos.z, -edge, edge)}));
}

} // namespace

ObjectManager::ObjectManager(ObjectTable& table, ItemRegistry& items, Settings& settings, SharedRandom& random,
                             Log& log)
    : table_(table), items_(items), settings_(settings), random_(random), log_(log) {
  register_entity(item_entity_def());
  register_entity(falling_node_def());
}

void ObjectManager::register_entity(EntityDef def) {
  std::string name = def.name;
  if (name.empty()) {
    log_.error("Entity type without a name not registered");
    return;
  }
  // A new object each time, not a change to the stored one, which live entities still share. Its
  // fields are indexed before the map holds it as const.
  auto stored = std::make_shared<EntityDef>(std::move(def));
  stored->index_fields();
  types_[name] = std::move(stored);
}

const EntityDef* ObjectManager::find_type(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ObjectManager::type_names() const {
  std::vector<std::string> out;
  for (const auto& kv : types_) out.push_back(kv.first);
  return out;
}

const NodeQuery& ObjectManager::nodes() const {
  static const AirQuery air;
  return nodes_ ? *nodes_ : air;
}

ObjectPtr ObjectManager::spawn(std::shared_ptr<const EntityDef> def, const Vec3d& pos,
                               const std::string& staticdata, double dtime_s, const StoredObject* stored,
                               bool* kept) {
  if (!ObjectRef::finite(pos)) return nullptr;
  auto entity = std::make_shared<Entity>(*this, std::move(def));
  entity->set_pos(pos);
  if (stored) {
    entity->set_yaw(stored->yaw);
    if (stored->hp > 0) entity->store_hp(stored->hp);
  }
  table_.add(entity);
  // An activation may add further entities: each keeps its own record.
  const Entity* outer = std::exchange(restoring_, stored ? entity.get() : nullptr);
  const bool outer_keep = std::exchange(keep_record_, false);
  if (entity->def().on_activate) entity->def().on_activate(*entity, staticdata, dtime_s);
  // Read before the outer activation's flag is put back.
  if (kept) *kept = keep_record_;
  restoring_ = outer;
  keep_record_ = outer_keep;
  if (entity->removed()) return nullptr;
  return entity;
}

// Answers true only while spawn activates this entity from a record, since restoring_ points at it
// just then. The flag goes back through spawn's `kept` to restore_objects, which returns the
// record to its block; spawn itself answers nullptr because the object is gone.
bool ObjectManager::keep_stored_record(Entity& entity) {
  if (&entity != restoring_ || entity.removed()) return false;
  keep_record_ = true;
  remove(&entity);
  return true;
}

ObjectPtr ObjectManager::add_entity(const Vec3d& pos, const std::string& type, const std::string& staticdata) {
  auto it = types_.find(type);
  if (it == types_.end()) {
    log_.warning("Cannot add entity of unknown type \"" + type + "\"");
    return nullptr;
  }
  if (!inside_world(pos)) {
    log_.warning("Cannot add entity \"" + type + "\" at " + pos_to_string(pos) + ": outside the world");
    return nullptr;
  }
  return spawn(it->second, pos, staticdata, 0, nullptr);
}

void ObjectManager::unlink_child(ObjectRef& child, bool notify) {
  uint64_t parent_id = child.attachment().parent;
  if (parent_id == 0) return;
  // Both sides of the link are cleared before the parent hears of it, so its operation meets a
  // child that is already free.
  child.mutable_attachment() = Attachment{};
  if (auto it = children_.find(parent_id); it != children_.end()) {
    std::erase(it->second, child.id());
    if (it->second.empty()) children_.erase(it);
  }
  if (!notify) return;
  if (Entity* parent = entity_of(table_.get(parent_id)); parent && parent->def().on_detach_child)
    parent->def().on_detach_child(*parent, child);
}

void ObjectManager::detach_all(ObjectRef& object) {
  if (object.removed()) return;
  // Riders first, while the parent is still live for its rider-detached operation.
  if (auto it = children_.find(object.id()); it != children_.end()) {
    // A copy, because unlink_child takes each child out of the list being walked.
    std::vector<uint64_t> kids = it->second;
    for (uint64_t kid : kids)
      if (ObjectPtr child = table_.get(kid)) unlink_child(*child, true);
    children_.erase(object.id());
  }
  // If a rider-detached operation removed the object, that removal has already freed it from its
  // own parent.
  if (!object.removed()) unlink_child(object, true);
}

void ObjectManager::remove(ObjectRef* object) {
  if (!object || object->removed() || object->is_player()) return;
  // Must come before the table forgets the object: detach_all does nothing for a removed one, and
  // its children would keep a parent that is gone.
  detach_all(*object);
  if (object->removed()) return; // a rider-detached operation removed it already
  // Held while it is forgotten: the table's may be the last reference.
  const ObjectPtr held = table_.get(object->id());
  table_.remove(object->id());
  if (Entity* e = dynamic_cast<Entity*>(object)) e->forget_record();
}

void ObjectManager::set_hp(ObjectRef& object, int hp, ObjectRef* cause) {
  if (object.removed()) return;
  hp = std::clamp(hp, 0, 65535);
  object.store_hp(hp);
  if (hp > 0) return;
  Entity* e = entity_of(&object);
  if (!e) return;
  if (e->def().on_death) e->def().on_death(*e, cause);
  remove(e);
}

void ObjectManager::punch(ObjectRef& target, ObjectRef* puncher, double time_from_last_punch,
                          const ToolCapabilities* caps, std::optional<Vec3d> dir) {
  if (target.removed()) return;
  // A punch without tool capabilities does 0 damage but still reaches the player handler or the
  // punch operation.
  int damage = caps ? hit_params(target.armor_groups(), *caps, time_from_last_punch).hp : 0;
  if (target.is_player()) {
    if (player_punch_) player_punch_(target, puncher, time_from_last_punch, caps, dir, damage);
    else if (damage > 0) target.store_hp(std::max(0, target.hp() - damage));
    return;
  }
  Entity* e = entity_of(&target);
  if (!e) return;
  // Hold the object: the punch operation may remove it.
  ObjectPtr hold = e->shared_from_this();
  if (e->def().on_punch && e->def().on_punch(*e, puncher, time_from_last_punch, caps, dir, damage)) return;
  // With 20 hit points and 5 damage 15 are stored; with 3 the result of -2 is clamped to 0 and the
  // entity dies with the puncher as cause.
  if (damage > 0 && !e->removed()) set_hp(*e, e->hp() - damage, puncher);
}

void ObjectManager::right_click(ObjectRef& target, ObjectRef* clicker) {
  Entity* e = entity_of(&target);
  if (!e || !e->def().on_rightclick) return;
  ObjectPtr hold = e->shared_from_this();
  e->def().on_rightclick(*e, clicker);
}

BlastResult ObjectManager::blast(ObjectRef& target, double damage) {
  Entity* e = entity_of(&target);
  if (!e) return BlastResult{!target.removed() && target.is_player(), !target.removed() && target.is_player(), {}};
  if (!e->def().on_blast) return BlastResult{};
  ObjectPtr hold = e->shared_from_this();
  return e->def().on_blast(*e, damage);
}

bool ObjectManager::set_attach(ObjectRef& child, ObjectRef& parent, const std::string& bone, const Vec3d& offset,
                               const Vec3d& rotation) {
  if (child.removed() || parent.removed() || &child == &parent) return false;
  // Refuse loops: the parent may not hang from the child.
  for (ObjectPtr up = attached_to(parent); up; up = attached_to(*up))
    if (up.get() == &child) return false;
  if (child.attachment().parent != 0 && child.attachment().parent != parent.id()) unlink_child(child, true);
  Attachment& a = child.mutable_attachment();
  // Zero for a free child and after the unlink above. Otherwise the child is already in this
  // parent's list and would be entered twice.
  if (a.parent == 0) children_[parent.id()].push_back(child.id());
  a.parent = parent.id();
  a.bone = bone;
  a.offset = offset;
  a.rotation = rotation;
  follow_parent(child);
  return true;
}

void ObjectManager::set_detach(ObjectRef& child) {
  if (child.removed()) return;
  unlink_child(child, true);
}

ObjectPtr ObjectManager::attached_to(const ObjectRef& child) const {
  if (child.removed() || child.attachment().parent == 0) return nullptr;
  return table_.get(child.attachment().parent);
}

std::vector<ObjectPtr> ObjectManager::children(const ObjectRef& parent) const {
  std::vector<ObjectPtr> out;
  if (auto it = children_.find(parent.id()); it != children_.end())
    for (uint64_t id : it->second)
      if (ObjectPtr c = table_.get(id)) out.push_back(c);
  return out;
}

void ObjectManager::follow_parent(ObjectRef& child) {
  ObjectPtr parent = attached_to(child);
  if (!parent) return;
  // Tenths of a node become nodes, then turn with the parent: an offset of (10, 0, 0) lies 1 node
  // along x at yaw 0 and 1 node along z at a yaw of pi/2.
  const Vec3d off = child.attachment().offset * 0.1;
  double s = std::sin(parent->yaw()), c = std::cos(parent->yaw());
  child.set_pos(parent->pos() + Vec3d{off.x * c - off.z * s, off.y, off.x * s + off.z * c});
}

void ObjectManager::step(double dtime) {
  // These shared pointers keep the plain Entity pointers below valid until the step ends, even
  // when an object is removed on the way. Objects added meanwhile are not in the list and wait for
  // the next step.
  std::vector<ObjectPtr> all = table_.all();
  std::vector<Entity*> entities;
  entities.reserve(all.size());
  for (const ObjectPtr& o : all)
    if (Entity* e = entity_of(o)) entities.push_back(e);

  // One per entity, by the same index. Attached and non-physical entities keep a default result,
  // which their step operation still receives.
  std::vector<MoveResult> results(entities.size());
  const NodeQuery& q = nodes();
  {
    // The moves change no definition: neighbours' definitions are matched
    // against connected shapes once for all of them.
    const UnchangedDefinitionsScope same_definitions;
    for (size_t i = 0; i < entities.size(); ++i) {
      Entity& e = *entities[i];
      if (e.attachment().parent != 0) continue;
      Vec3d pos = e.pos(), vel = e.velocity();
      const ObjectProperties& p = e.properties();
      if (p.physical)
        results[i] = move_physical(q, Mover{p.collisionbox, p.stepheight}, dtime, pos, vel, e.acceleration(), e.move_memo);
      else
        move_free(dtime, pos, vel, e.acceleration());
      if (!ObjectRef::finite(pos) || !ObjectRef::finite(vel)) vel = {}; // keep the last sound position
      e.set_velocity(vel);
      if (pos == e.pos()) continue; // at rest: nothing to refile
      const Pos from = block_of(e.pos());
      e.set_pos(pos);
      const Pos to = block_of(e.pos());
      // Asked only on crossing into another block: with blocks of 16 nodes, going from x = 15.4 to
      // 15.6 changes the cell from 15 to 16 and the block from 0 to 1.
      if (to != from && block_loaded_ && !block_loaded_(to)) put_away(e, to);
    }
  }
  for (const ObjectPtr& o : all)
    if (!o->removed() && o->attachment().parent != 0) {
      // The parent has left the table, so there is nobody to tell.
      if (!attached_to(*o)) unlink_child(*o, false);
      else follow_parent(*o);
    }
  for (size_t i = 0; i < entities.size(); ++i) {
    Entity& e = *entities[i];
    if (!e.removed() && e.def().on_step) e.def().on_step(e, dtime, results[i]);
  }
}

void ObjectManager::put_away(Entity& e, const Pos& blockpos) {
  // The entity must already have its new position, since save_objects_in_block chooses objects by
  // the block they stand in.
  store_in_block_(blockpos);
  remove(&e); // the unload removed it already when the block exists
}

std::vector<StoredObject> ObjectManager::save_objects_in_block(const Pos& blockpos, SaveReason why) {
  const bool unload = why == SaveReason::unload;
  Vec3d centre = to_real(block_origin(blockpos)) + Vec3d{7.5, 7.5, 7.5};
  std::vector<StoredObject> out;
  std::vector<ObjectPtr> leaving;
  // A block of 16 nodes reaches 8 from its centre on each axis and 8 * sqrt(3), about 13.86, to
  // its corners, so a radius of 14 covers it. The sphere also takes in parts of neighbouring
  // blocks, which block_of sorts out.
  for (const ObjectPtr& o : table_.in_radius(centre, 14.0)) {
    Entity* e = entity_of(o);
    if (!e || block_of(e->pos()) != blockpos) continue;
    // Listed before the static_save test: an entity that is not saved still leaves the world when
    // the block is unloaded.
    leaving.push_back(o);
    if (!e->properties().static_save) continue;
    save_reason_ = why;
    std::string state = e->def().get_staticdata ? e->def().get_staticdata(*e) : std::string();
    save_reason_ = SaveReason::crash_copy;
    if (e->removed()) continue;
    out.push_back(StoredObject{e->type_name(), e->pos(), e->yaw(), e->hp(), std::move(state),
                               e->def().state_waits_for_block_write});
  }
  // Left until the records are made, so that a save operation can still find the other objects of
  // the block.
  if (unload)
    for (const ObjectPtr& o : leaving) remove(o);
  return out;
}

std::vector<Pos> ObjectManager::blocks_with_entities() const {
  std::vector<Pos> out;
  for (const ObjectPtr& o : table_.all())
    if (entity_of(o)) out.push_back(block_of(o->pos()));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<StoredObject> ObjectManager::restore_objects(const std::vector<StoredObject>& records,
                                                         double dtime_inactive) {
  std::vector<StoredObject> staying; // in the block, unchanged
  for (const StoredObject& r : records) {
    auto it = types_.find(r.type);
    if (it == types_.end()) {
      log_.warning("Stored object of unknown type \"" + r.type + "\" kept in its block");
      staying.push_back(r);
      continue;
    }
    if (!inside_world(r.pos)) {
      log_.error("Stored object of type \"" + r.type + "\" lies outside the world at " + pos_to_string(r.pos) +
                 "; kept in its block, not restored");
      staying.push_back(r);
      continue;
    }
    bool kept = false;
    // A negative time counts as 0. When the activation removes the entity without asking to keep
    // its record, `kept` stays false and the record is not returned.
    spawn(it->second, r.pos, r.state, std::max(0.0, dtime_inactive), &r, &kept);
    if (kept) staying.push_back(r);
  }
  return staying;
}

} // namespace vk
