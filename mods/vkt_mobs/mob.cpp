/*
 * Reads a mob's fields with their types checked, and finds the mob behind an engine object. The
 * typed readers all go through get, so a missing or wrongly typed field gives a fallback, false or
 * empty text instead of an error. Writes and new references are dropped once the entity is
 * removed.
 */
#include "mods/vkt_mobs/mob.h"

#include <cmath>

#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

const Json& Mob::get(std::string_view key) const {
  // Static, because the function returns a reference that must outlive the call.
  static const Json none;
  if (const Json* own = object.own().find(key)) return *own;
  if (const Json* typed = object.def().find_field(key)) return *typed;
  return none;
}

double Mob::number(std::string_view key, double fallback) const {
  const Json& v = get(key);
  if (!v.is_number()) return fallback;
  double d = v.get<double>();
  return std::isfinite(d) ? d : fallback;
}

bool Mob::flag(std::string_view key) const {
  const Json& v = get(key);
  return v.is_boolean() && v.get<bool>();
}

std::string Mob::text(std::string_view key) const {
  const Json& v = get(key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

void Mob::set(std::string_view key, Json value) {
  if (object.removed()) return;
  object.own().set(key, std::move(value));
}

bool Mob::flies() const {
  const Json& fly = get("fly");
  return fly.is_boolean() ? fly.get<bool>() : !fly.is_null();
}

// The reference is weak, so it may have expired; an object still held elsewhere but already
// removed also counts as no target.
ObjectPtr Mob::ref(const std::string& key) const {
  auto it = object.refs.find(key);
  if (it == object.refs.end()) return nullptr;
  ObjectPtr target = it->second.lock();
  return target && !target->removed() ? target : nullptr;
}

void Mob::set_ref(const std::string& key, const ObjectPtr& target) {
  if (object.removed()) return;
  if (target) object.refs[key] = target;
  else object.refs.erase(key);
}

// The view holds references to the entity, its type and the table, so it must not be kept longer
// than they live.
std::optional<Mob> mob_of(ObjectRef* object, Mobs& mobs) {
  Entity* e = entity_of(object);
  if (!e) return std::nullopt;
  const MobType* type = mobs.type(e->type_name());
  if (!type) return std::nullopt;
  return Mob(*e, *type, mobs);
}

bool pfe_is_mob(ObjectRef* object) {
  Entity* e = entity_of(object);
  if (!e) return false;
  const Json flag = e->field("_pfe_is_mob");
  return flag.is_boolean() && flag.get<bool>();
}

} // namespace vk
