// Feeding and taming, the young mob, old mob names and the two refusals
// kept for creature modules written for other mob engines.
#include <algorithm>

#include "engine/content/registry.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob_helpers.h"
#include "mods/vkt_mobs/mob_targets.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

// Halves all six numbers of a box, so a side at 0.25 comes out at 0.125. One missing or
// non-numeric entry discards the whole result for the fallback, which is returned as it stands and
// not halved.
Box halved(const Json& box, const Box& fallback) {
  if (!box.is_array() || box.size() != 6) return fallback;
  Box out{};
  for (size_t i = 0; i < 6; ++i) {
    if (!box[i].is_number()) return fallback;
    out[i] = box[i].get<double>() / 2;
  }
  return out;
}

} // namespace

// Works in stages: the food test, the cost, healing, then either growth or the feed counter. A
// child leaves before the counter, so feeding one neither tames it nor readies it to breed.
bool Mobs::feed_tame(Mob& self, ObjectRef* clicker, int feed_count, bool breed, bool tame) {
  if (!self.has("follow") || !follow_holding(self, clicker)) return false;
  auto& player = static_cast<Player&>(*clicker); // follow_holding answers true for players only
  const std::string name = player.player_name();
  if (!is_creative(name)) {
    ItemStack held = player.wielded_item();
    held.take(1);
    player.set_wielded_item(held);
  }
  const double hp_max = self.number("hp_max", 10);
  // With health 8 and hp_max 10, one feed gives 12, which is cut to 10. Reaching the maximum also
  // raises an htimer below 1 to 5.
  double health = self.number("health") + 4;
  if (health >= hp_max) {
    health = hp_max;
    if (self.number("htimer") < 1) self.set("htimer", 5);
  }
  self.set("health", health);
  // The record keeps the exact health, while the object's own hit points are an integer held
  // between 1 and 65535.
  api.objects().set_hp(self.object, int(std::clamp(health, 1.0, 65535.0)));
  update_tag(self);
  if (self.is_child()) {
    self.set("hornytimer", self.number("hornytimer") + 20);
    return true;
  }
  // With feed_count 8, the first seven feeds stop at the early return and the eighth resets the
  // counter and goes on. A feed_count of 1 or less completes on every feed.
  const double food = self.number("food") + 1;
  self.set("food", food);
  if (food < feed_count) return true;
  self.set("food", 0);
  // A mob whose hornytimer is still running completes the round without becoming horny again.
  if (breed && self.number("hornytimer") == 0) self.set("horny", true);
  self.set("gotten", false);
  if (tame) {
    self.set("tamed", true);
    // The first tamer stays the owner; later feeds by other players leave a name already set.
    if (self.text("owner").empty()) self.set("owner", name);
  }
  const Json& sounds = self.get("sounds");
  if (sounds.is_object() && sounds.value("random", Json()).is_string())
    mob_sound(self, sounds["random"].get<std::string>(), true);
  return true;
}

ObjectPtr Mobs::spawn_child(const Vec3d& pos, const std::string& name) {
  ObjectPtr added = api.objects().add_entity(pos, name);
  std::optional<Mob> young = mob_of(added.get(), *this);
  // Without a mob to work on, nothing below may run, so the caller must be ready for a null
  // result.
  if (!young) return nullptr;
  effect(api, pos, 15, "tnt_smoke.png", EffectParams{.min_size = 1, .max_size = 2, .radius = 2, .gravity = 15, .glow = 5});
  young->set("child", true);
  // Only the object shrinks now; the record's boxes follow at its next activation.
  ObjectProperties& p = young->object.mutable_properties();
  // child_texture must be a list of texture sets, and its first set alone is used. A flat list of
  // names fails the test and leaves the adult textures.
  if (const Json& child = young->get("child_texture"); child.is_array() && !child.empty() && child[0].is_array()) {
    p.textures.clear();
    for (const Json& t : child[0])
      if (t.is_string()) p.textures.push_back(t.get<std::string>());
  }
  if (const Json& size = young->get("base_size"); size.is_object()) {
    p.visual_size.x = size.value("x", 1.0) / 2;
    p.visual_size.y = size.value("y", 1.0) / 2;
  }
  // Halving starts from the base boxes in the record, not from the object's present ones, which
  // serve only when a base box is malformed.
  p.collisionbox = halved(young->get("base_colbox"), p.collisionbox);
  p.selectionbox = halved(young->get("base_selbox"), p.selectionbox);
  return added;
}

void Mobs::alias_mob(const std::string& old_name, const std::string& new_name) {
  api.items().register_alias(old_name, new_name);
  // A placeholder under the old name, outside this module's prefix: at its
  // first step it puts a mob of the new type in its place.
  EntityDef placeholder;
  placeholder.name = old_name;
  placeholder.initial_properties.physical = false;
  // new_name is captured by value because the callback outlives this call. The type is looked up
  // at the step, so it may be registered after the alias; if it is unknown then, the placeholder
  // is removed and nothing replaces it.
  placeholder.on_step = [this, new_name](Entity& self, double, const MoveResult&) {
    if (api.objects().find_type(new_name)) api.objects().add_entity(self.pos(), new_name);
    api.objects().remove(&self);
  };
  api.objects().register_entity(std::move(placeholder));
}

bool Mobs::capture_mob(Mob&, ObjectRef*, int, int, int, bool, bool) const { return false; }

bool Mobs::protect(Mob&, ObjectRef*) const { return false; }

} // namespace vk
