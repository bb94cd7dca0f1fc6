#pragma once
// An entity: an object of a registered type, with its own record of game
// fields. Reads of a field fall back to the type's fields; only what was
// assigned to the object or restored into it is its own.
#include <any>
#include <map>
#include <memory>

#include "engine/objects/entity_def.h"
#include "engine/objects/object_record.h"

namespace vk {

class ObjectManager;

class Entity : public ObjectRef {
public:
  Entity(ObjectManager& manager, std::shared_ptr<const EntityDef> def);

  const std::string& type_name() const override { return def_->name; }
  const EntityDef& def() const { return *def_; }
  ObjectManager& manager() const { return manager_; }

  // The object's own record (kept while the object lives; cleared on removal).
  ObjectRecord& own() { return own_; }
  const ObjectRecord& own() const { return own_; }
  // A field from the own record, else from the type, else `fallback`.
  Json field(const std::string& key, const Json& fallback = nullptr) const;
  void set_field(const std::string& key, Json value);

  // Game-side data of any kind (the game's own per-object struct).
  std::any data;
  // Objects the record refers to (a target, a rider): never saved; a removed
  // object reads as gone.
  std::map<std::string, std::weak_ptr<ObjectRef>> refs;
  // Name of the animation the object plays ("" for none); not saved.
  std::string animation_name;
  // The object's last resting move, answered again while nothing changes.
  MoveMemo move_memo;

  void forget_record() {
    own_.clear();
    data.reset();
    refs.clear();
  }

private:
  ObjectManager& manager_;
  std::shared_ptr<const EntityDef> def_;
  ObjectRecord own_;
};

// The entity behind a handle, or nullptr for players, removed objects and nullptr.
Entity* entity_of(ObjectRef* object);
inline Entity* entity_of(const ObjectPtr& object) { return entity_of(object.get()); }

} // namespace vk
