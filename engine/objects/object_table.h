#pragma once
// Every object of the world by identity: numbers are never reused within a
// run, lookups of removed objects answer nothing, and listings come in
// ascending identity order.
#include <functional>
#include <map>
#include <vector>

#include "engine/objects/object_ref.h"

namespace vk {

class ObjectTable {
public:
  // Gives the object the next identity and keeps it.
  uint64_t add(ObjectPtr object);
  ObjectPtr get(uint64_t id) const;
  // Marks the object removed and forgets it; removing twice does nothing.
  void remove(uint64_t id);
  // Objects within `radius` of `center` (players measured at their feet).
  std::vector<ObjectPtr> in_radius(const Vec3d& center, double radius) const;
  std::vector<ObjectPtr> all() const;
  size_t size() const { return objects_.size(); }
  // Called with every removed object, after it is marked removed.
  void set_on_removed(std::function<void(const ObjectPtr&)> fn) { on_removed_ = std::move(fn); }

private:
  uint64_t next_id_ = 1;
  std::map<uint64_t, ObjectPtr> objects_;
  std::function<void(const ObjectPtr&)> on_removed_;
};

} // namespace vk
