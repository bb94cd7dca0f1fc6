#include "engine/objects/item_entity.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/objects/object_manager.h"

namespace vk {

namespace item_entity {

namespace {

// What a dropped item keeps between steps, typed: its stack is parsed once,
// and the saved state is written from it only when the item is saved.
struct DroppedItem {
  ItemStack stack;
  double age = 0;
  // Off while the item rests on the ground, on while it falls or slides.
  bool physics = true;
  // Where the item last looked for stacks to merge with; cleared when its
  // stack changes.
  std::optional<Vec3d> merge_search_pos;
  // What game code that extends the type keeps per item.
  std::any extension;
  // The time to live in force, read again only when the settings change.
  std::optional<uint64_t> ttl_read_at;
  double ttl = 0;
};

double item_ttl(DroppedItem& d, const Settings& settings) {
  if (d.ttl_read_at != settings.changes()) {
    d.ttl = settings.get_double("item_entity_ttl", 900);
    d.ttl_read_at = settings.changes();
  }
  return d.ttl;
}

DroppedItem& state(Entity& self) {
  if (auto* d = std::any_cast<DroppedItem>(&self.data)) return *d;
  return self.data.emplace<DroppedItem>();
}

const DroppedItem* state_of(const Entity& self) { return std::any_cast<DroppedItem>(&self.data); }

int stack_max(Entity& self, const std::string& name) {
  const ItemDef* def = self.manager().items().find(name);
  return def && def->stack_max > 0 ? def->stack_max : 99;
}

bool attached(const Entity& self) { return self.attachment().parent != 0; }

// Merges `other` into `self` when they hold the same item and it all fits.
bool try_merge(Entity& self, Entity& other) {
  if (attached(other)) return false;
  ItemStack mine = get_item(self), theirs = get_item(other);
  if (mine.empty() || theirs.empty() || !mine.same_item(theirs)) return false;
  if (mine.count() + theirs.count() > stack_max(self, mine.name())) return false;
  mine.set_count(mine.count() + theirs.count());
  give_item(self, mine);
  state(self).age = std::min(age(self), age(other));
  self.manager().remove(&other);
  return true;
}

} // namespace

void give_item(Entity& self, const ItemStack& stack) {
  if (const SetItemFn* fn = self.def().op<SetItemFn>(kSetItemOp); fn && *fn) (*fn)(self, stack.to_string());
  else set_item(self, stack.to_string());
}

void set_item(Entity& self, const std::string& itemstring) {
  if (self.removed()) return;
  // A malformed item string leaves the entity empty; it then vanishes.
  ItemStack stack = parse_item_string(itemstring).value_or(ItemStack());
  state(self).stack = stack;
  state(self).merge_search_pos.reset(); // it may merge where it could not before
  ObjectProperties& p = self.mutable_properties();
  p.textures = {stack.empty() ? std::string() : stack.name()};
  p.wield_item = stack.empty() ? std::string() : stack.to_string();
  // Bigger stacks look bigger, a fifth to a half of a node.
  double fill = stack.empty() ? 0 : std::min(1.0, double(stack.count()) / stack_max(self, stack.name()));
  double size = 0.2 + 0.1 * std::cbrt(fill);
  p.visual_size = {size, size, size};
}

ItemStack get_item(const Entity& self) {
  const DroppedItem* d = state_of(self);
  return d ? d->stack : ItemStack();
}

double age(const Entity& self) {
  const DroppedItem* d = state_of(self);
  return d ? d->age : 0.0;
}

std::any& extension(Entity& self) { return state(self).extension; }

bool under_physics(const Entity& self) {
  const DroppedItem* d = state_of(self);
  return !d || d->physics;
}

void on_activate(Entity& self, const std::string& staticdata, double dtime_s) {
  self.set_armor_groups({{"immortal", 1}});
  double gravity = self.manager().settings().get_double("movement_gravity", 9.81);
  self.set_acceleration({0, -gravity, 0});
  if (staticdata.empty()) return;
  std::string itemstring = staticdata;
  double saved_age = 0;
  // The saved state is a table; a bare item string is accepted too.
  if (staticdata.front() == '{') {
    auto t = deserialize_table(staticdata);
    if (t && t->is_object()) {
      itemstring = t->value("itemstring", std::string());
      Json a = t->value("age", Json(0.0));
      saved_age = a.is_number() ? a.get<double>() : 0.0;
      if (auto by = t->find("dropped_by"); by != t->end() && by->is_string()) self.set_field("dropped_by", *by);
    }
  }
  give_item(self, parse_item_string(itemstring).value_or(ItemStack()));
  state(self).age = saved_age + std::max(0.0, dtime_s);
}

void on_step(Entity& self, double dtime, const MoveResult& moveresult) {
  ObjectManager& om = self.manager();
  DroppedItem& d = state(self);
  // A carried item (attached to a cart) neither ages, nor is collected,
  // nor merges, until its carrier lets it go.
  if (attached(self)) return;
  d.age += dtime;
  const double ttl = item_ttl(d, om.settings());
  if ((ttl > 0 && d.age >= ttl) || d.stack.empty()) {
    om.remove(&self);
    return;
  }
  if (om.item_collector() && d.age >= kCollectDelay) {
    for (const ObjectPtr& o : om.players_in_radius(self.pos(), kCollectRadius))
      if (collect(self, *o)) return;
  }
  bool resting = moveresult.touching_ground || (self.properties().physical && self.velocity().y == 0);
  d.physics = !resting;
  if (!resting) return;
  // Resting items stop sliding.
  self.set_velocity({0, self.velocity().y, 0});
  // A resting item looks for stacks to merge with once where it came to
  // rest and again when its stack changes: a stack that comes to rest
  // beside it, or changes, looks itself.
  if (d.merge_search_pos == self.pos()) return;
  d.merge_search_pos = self.pos();
  for (const ObjectPtr& o : om.objects_in_radius(self.pos(), kMergeRadius)) {
    Entity* other = entity_of(o);
    if (!other || other == &self || other->type_name() != self.type_name()) continue;
    try_merge(self, *other);
  }
}

std::string get_staticdata(Entity& self) {
  Json t = {{"itemstring", get_item(self).to_string()}, {"age", age(self)}};
  Json by = self.field("dropped_by", "");
  if (by.is_string() && !by.get<std::string>().empty()) t["dropped_by"] = by;
  return serialize_table(t);
}

bool collect(Entity& self, ObjectRef& player) {
  ObjectManager& om = self.manager();
  ItemStack stack = get_item(self);
  if (self.removed() || stack.empty() || !om.item_collector() || attached(self)) return false;
  ItemStack left = om.item_collector()(player, stack);
  if (left.empty()) {
    om.remove(&self);
    return true;
  }
  if (left.count() < stack.count()) give_item(self, left);
  return false;
}

} // namespace item_entity

EntityDef item_entity_def() {
  EntityDef def;
  def.name = kItemEntityName;
  ObjectProperties& p = def.initial_properties;
  p.hp_max = 1;
  p.physical = true;
  p.collide_with_objects = false;
  p.collisionbox = {-0.3, -0.3, -0.3, 0.3, 0.3, 0.3};
  p.selectionbox = p.collisionbox;
  p.visual = "wielditem";
  p.visual_size = {0.4, 0.4, 0.4};
  p.automatic_rotate = std::numbers::pi * 0.5;
  p.infotext = "";
  def.on_activate = item_entity::on_activate;
  def.on_step = item_entity::on_step;
  def.get_staticdata = item_entity::get_staticdata;
  def.state_waits_for_block_write = true; // its age changes every step
  def.custom_ops[item_entity::kSetItemOp] = item_entity::SetItemFn(
      [](Entity& self, const std::string& itemstring) { item_entity::set_item(self, itemstring); });
  // A punch by a player picks the item up; items take no damage.
  def.on_punch = [](Entity& self, ObjectRef* puncher, double, const ToolCapabilities*, std::optional<Vec3d>, int) {
    if (puncher && puncher->is_player()) item_entity::collect(self, *puncher);
    return true;
  };
  return def;
}

ObjectPtr add_item(ObjectManager& objects, const Vec3d& pos, const ItemStack& stack) {
  if (stack.empty()) return nullptr;
  ObjectPtr obj = objects.add_entity(pos, kItemEntityName, serialize_table(Json{{"itemstring", stack.to_string()}}));
  if (!obj) return nullptr;
  SharedRandom& r = objects.random();
  obj->set_velocity({r.uniform() * 2 - 1, 1, r.uniform() * 2 - 1});
  return obj;
}

} // namespace vk
