// The dropped-item extension: a flammable item lying in lava burns up at
// once when it is looked at; one lying in an igniting node burns with a
// chance that grows with both ratings. Items are looked at every 10 s; the
// node an item lies in is read again only when the item enters another cell
// or a node around it changes.
#include <any>
#include <optional>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/map/world.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/default/world_rules.h"

namespace vk {

namespace {

constexpr double kIgniteCheckInterval = 10;

void burn_up(Api& api, Entity& self) {
  Vec3d p = self.pos();
  api.objects().remove(&self);
  api.effects().sound_play({"default_item_smoke"}, {.pos = p, .max_hear_distance = 8});
  ParticleSpawnerDef smoke;
  smoke.amount = 3;
  smoke.time = 0.1;
  smoke.minpos = {p.x - 0.1, p.y + 0.1, p.z - 0.1};
  smoke.maxpos = {p.x + 0.1, p.y + 0.2, p.z + 0.1};
  smoke.minvel = smoke.maxvel = {0, 2.5, 0};
  smoke.minacc = {-0.15, -0.02, -0.15};
  smoke.maxacc = {0.15, -0.01, 0.15};
  smoke.minexptime = 4;
  smoke.maxexptime = 6;
  smoke.minsize = smoke.maxsize = 5;
  smoke.collisiondetection = true;
  smoke.texture = "default_item_smoke.png";
  api.effects().add_particlespawner(smoke);
}

// What the burning keeps per item: the time since the last look, and what
// the node the item lies in was when it was last read.
struct Burning {
  double timer = 0;
  std::optional<Pos> cell;
  uint64_t stamp = 0;
  bool lava = false;
  int igniter = 0;
};

Burning& burning_of(Entity& self) {
  std::any& slot = item_entity::extension(self);
  if (auto* b = std::any_cast<Burning>(&slot)) return *b;
  return slot.emplace<Burning>();
}

// Looks at the node the item lies in and decides whether it burns.
bool catches_fire(Api& api, Burning& b, int flammable, const Vec3d& pos) {
  World& world = api.world();
  const Pos cell = round_to_node(pos);
  const std::optional<uint64_t> stamp = world.cell_stamp(cell, cell);
  if (b.cell != cell || !stamp || *stamp != b.stamp) {
    auto node = world.get_node_or_nothing(cell);
    const ItemRegistry& items = api.items();
    b.cell = cell;
    b.stamp = stamp.value_or(0);
    b.lava = node && items.group_rating(node->name, "lava") > 0;
    b.igniter = node ? items.group_rating(node->name, "igniter") : 0;
  }
  if (b.lava) return true;
  int chance = flammable * b.igniter;
  return chance > 0 && api.random().range(0, chance) != 0;
}

} // namespace

void register_item_burning(Api& api) {
  ObjectManager& objects = api.objects();
  const EntityDef* current = objects.find_type(kItemEntityName);
  EntityDef def = current ? *current : item_entity_def();

  const item_entity::SetItemFn* set_op = def.op<item_entity::SetItemFn>(item_entity::kSetItemOp);
  item_entity::SetItemFn base_set = set_op && *set_op ? *set_op : item_entity::SetItemFn(item_entity::set_item);
  def.custom_ops[item_entity::kSetItemOp] =
      item_entity::SetItemFn([&api, base_set](Entity& self, const std::string& itemstring) {
        base_set(self, itemstring);
        const ItemDef* item = api.items().find(item_entity::get_item(self).name());
        int rating = item ? item->group("flammable") : 0;
        self.set_field("flammable", rating != 0 ? Json(rating) : Json(nullptr));
      });

  auto base_step = def.on_step ? def.on_step : item_entity::on_step;
  def.on_step = [&api, base_step](Entity& self, double dtime, const MoveResult& moveresult) {
    base_step(self, dtime, moveresult);
    if (self.removed()) return;
    Json flammable = self.field("flammable");
    if (!flammable.is_number_integer()) return;
    Burning& b = burning_of(self);
    b.timer += dtime;
    if (b.timer <= kIgniteCheckInterval) return;
    b.timer = 0;
    if (catches_fire(api, b, flammable.get<int>(), self.pos())) burn_up(api, self);
  };
  objects.register_entity(std::move(def));
}

} // namespace vk
