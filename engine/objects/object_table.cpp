#include "engine/objects/object_table.h"

namespace vk {

uint64_t ObjectTable::add(ObjectPtr object) {
  uint64_t id = next_id_++;
  object->set_id(id);
  objects_[id] = std::move(object);
  return id;
}

ObjectPtr ObjectTable::get(uint64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

void ObjectTable::remove(uint64_t id) {
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  ObjectPtr obj = it->second;
  objects_.erase(it);
  obj->mark_removed();
  if (on_removed_) on_removed_(obj);
}

std::vector<ObjectPtr> ObjectTable::in_radius(const Vec3d& center, double radius) const {
  std::vector<ObjectPtr> out;
  double r2 = radius * radius;
  for (const auto& [id, obj] : objects_) {
    Vec3d d = obj->pos() - center;
    if (d.dot(d) <= r2) out.push_back(obj);
  }
  return out;
}

std::vector<ObjectPtr> ObjectTable::all() const {
  std::vector<ObjectPtr> out;
  out.reserve(objects_.size());
  for (const auto& kv : objects_) out.push_back(kv.second);
  return out;
}

} // namespace vk
