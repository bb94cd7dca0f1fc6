#pragma once
// A mob type and a mob. The type record (the entity type's fields) holds
// every definition field with its default; a mob reads a field from its own
// record first and from its type otherwise, and every assignment goes to its
// own record, the only one saved. Object references (`attack`, `following`,
// `driver`) live beside the record and are never saved.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/objects/entity.h"

namespace vk {

class Mob;
class Mobs;
struct Node;

// The hooks of a mob definition; each may be left empty.
struct MobHooks {
  std::function<void(Mob& mob, const Vec3d& pos)> on_die;
  // False ends the step.
  std::function<bool(Mob& mob, double dtime)> do_custom;
  // True: done, it does not run at later activations.
  std::function<bool(Mob& mob)> on_spawn;
  // False cancels the punch.
  std::function<bool(Mob& mob, ObjectRef* hitter, double time_from_last_punch, const ToolCapabilities* caps,
                     std::optional<Vec3d> dir)>
      do_punch;
  std::function<bool(Mob& parent, Mob& other)> on_breed;
  std::function<void(Mob& mob)> on_grown;
  std::function<bool(Mob& mob, const Pos& pos, const Node& old_node, const Node& new_node)> on_replace;
  std::function<void(Mob& mob, const Vec3d& target)> custom_attack;
  std::function<void(Mob& mob, const std::string& staticdata, const Json& definition, double dtime_s)>
      after_activate;
  std::function<void(Mob& mob, ObjectRef* clicker)> on_rightclick;
  std::function<BlastResult(Mob& mob, double damage)> on_blast;
};

// What a creature module gives to register_mob: the data fields (a missing
// field takes its default) and the hooks.
struct MobDefinition {
  Json fields = Json::object();
  MobHooks hooks;
};

struct MobType {
  std::string name;
  // The definition's data as given, with a flat texture list turned into one
  // set; activation reads its looks from here.
  Json definition;
  MobHooks hooks;
  bool monster = false;
  bool side_drawn = false; // drawtype "side"
};

// A mob: a view of its entity and type, made where it is needed.
class Mob {
public:
  Mob(Entity& object, const MobType& type, Mobs& mobs) : object(object), type(type), mobs(mobs) {}

  Entity& object;
  const MobType& type;
  Mobs& mobs;

  // The field from the own record, else the type's, else null. Keys are
  // looked up as given, without making a string of them.
  const Json& get(std::string_view key) const;
  bool has(std::string_view key) const { return !get(key).is_null(); }
  double number(std::string_view key, double fallback = 0) const;
  bool flag(std::string_view key) const; // true only for a boolean true
  std::string text(std::string_view key) const;
  void set(std::string_view key, Json value);

  ObjectPtr ref(const std::string& key) const;
  void set_ref(const std::string& key, const ObjectPtr& target);
  void clear_ref(const std::string& key) { object.refs.erase(key); }

  bool gone() const { return object.removed(); }
  Vec3d pos() const { return object.pos(); }
  bool is_child() const { return flag("child"); }
  // `fly` given as true, or as any other value than false.
  bool flies() const;
  // A non-empty name tag.
  bool named() const { return !text("nametag").empty(); }
};

// The mob behind an object, when it is one.
std::optional<Mob> mob_of(ObjectRef* object, Mobs& mobs);
// True for an entity whose record carries `_pfe_is_mob` true: every mob, and
// whatever else wants arrows and weapons to treat it as one.
bool pfe_is_mob(ObjectRef* object);

} // namespace vk
