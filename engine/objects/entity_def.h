#pragma once
// An entity type: registered by name, its fields are the defaults of every
// object of the type, and its operations are called by the engine.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/content/item_stack.h"
#include "engine/objects/object_ref.h"
#include "engine/objects/physics.h"

namespace vk {

class Entity;

// The answer of an entity to an explosion.
struct BlastResult {
  bool do_damage = true;     // take the damage as a punch
  bool do_knockback = true;  // be pushed away from the centre
  std::vector<ItemStack> drops;
};

// Why the engine asks for an object's saved state: its block unloads, the
// server shuts down, or a save round keeps a crash-safety copy of a live
// object (which stays in the world and should not change).
enum class SaveReason { crash_copy, unload, shutdown };

struct EntityDef {
  std::string name;
  // The properties every object of the type starts with.
  ObjectProperties initial_properties;
  // The game's own fields ("_pfe_is_mob" ...): an object's own record falls
  // back to these for every key it does not hold itself.
  Json fields = Json::object();
  // The field of `fields` by key, or nullptr. Objects read their type's
  // fields on every step: a registered type answers from a hash index made
  // when it was registered, others search `fields`.
  const Json* find_field(std::string_view key) const;
  // Made by the registration, once the fields no longer change.
  void index_fields();

  // Operations; any may be left empty.
  // After the object is placed: its saved state ("" for a new object) and
  // the seconds it spent stored.
  std::function<void(Entity& self, const std::string& staticdata, double dtime_s)> on_activate;
  // Every server step, after the object moved.
  std::function<void(Entity& self, double dtime, const MoveResult& moveresult)> on_step;
  // True: handled, the engine deals no damage itself. `damage` is what the
  // engine would deal.
  std::function<bool(Entity& self, ObjectRef* puncher, double time_from_last_punch,
                     const ToolCapabilities* tool_capabilities, std::optional<Vec3d> dir, int damage)>
      on_punch;
  std::function<void(Entity& self, ObjectRef* clicker)> on_rightclick;
  // Hit points reached 0 through the engine; the object is removed after it.
  std::function<void(Entity& self, ObjectRef* killer)> on_death;
  // A child (rider) was detached from this object.
  std::function<void(Entity& self, ObjectRef& child)> on_detach_child;
  std::function<BlastResult(Entity& self, double damage)> on_blast;
  // The saved state text; may remove the object, which then is not stored.
  // ObjectManager::save_reason() tells why it is asked.
  std::function<std::string(Entity& self)> get_staticdata;
  // True: a change of the saved state alone (the object did not move) does
  // not make the save rounds rewrite its map block; the new state goes with
  // the block's next write (the dropped item's age, which changes every step).
  bool state_waits_for_block_write = false;
  // Further operations of a type by name, each a std::function (the dropped
  // item's "set_item"), so that an extension can wrap them.
  std::map<std::string, std::any> custom_ops;

  template <class Fn>
  const Fn* op(const std::string& key) const {
    auto it = custom_ops.find(key);
    return it == custom_ops.end() ? nullptr : std::any_cast<Fn>(&it->second);
  }

private:
  // Points into `fields`; a copied or moved definition starts without one,
  // so that it never points into another definition's fields.
  struct FieldIndex {
    FieldIndex() = default;
    FieldIndex(const FieldIndex&) {}
    FieldIndex& operator=(const FieldIndex&) {
      entries.clear();
      return *this;
    }
    std::unordered_map<std::string_view, const Json*> entries;
  };
  FieldIndex field_index_;
};

} // namespace vk
