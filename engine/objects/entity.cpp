/*
 * Builds an entity from its shared type definition and looks up fields, where a value the object
 * holds itself hides the type's.
 */
#include "engine/objects/entity.h"

namespace vk {

Entity::Entity(ObjectManager& manager, std::shared_ptr<const EntityDef> def)
    : manager_(manager), def_(std::move(def)) {
  properties_ = def_->initial_properties;
  hp_ = properties_.hp_max;
}

Json Entity::field(const std::string& key, const Json& fallback) const {
  if (const Json* own = own_.find(key)) return *own;
  if (const Json* typed = def_->find_field(key)) return *typed;
  return fallback;
}

void Entity::set_field(const std::string& key, Json value) {
  // A late write to a removed entity is dropped, so the record cleared on removal stays empty.
  if (!removed_) own_.set(key, std::move(value));
}

Entity* entity_of(ObjectRef* object) {
  if (!object || object->removed() || object->is_player()) return nullptr;
  return dynamic_cast<Entity*>(object);
}

} // namespace vk
