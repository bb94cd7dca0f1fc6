#pragma once
// Every object of the world by identity: numbers are never reused within a
// run, lookups of removed objects answer nothing, and listings come in
// ascending identity order. Objects are also filed in a grid of cells by
// position so that radius queries look only at nearby cells.
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/objects/object_ref.h"

namespace vk {

class ObjectTable {
public:
  // Edge of one spatial index cell, in nodes.
  static constexpr double kCellSize = 16.0;

  ObjectTable() = default;
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;
  ~ObjectTable();

  // Gives the object the next identity and keeps it.
  uint64_t add(ObjectPtr object);
  ObjectPtr get(uint64_t id) const;
  // Marks the object removed and forgets it; removing twice does nothing.
  void remove(uint64_t id);
  // Objects within `radius` of `center` (players measured at their feet), in
  // ascending identity order.
  std::vector<ObjectPtr> in_radius(const Vec3d& center, double radius) const;
  // The players among them, looked for among the players alone.
  std::vector<ObjectPtr> players_in_radius(const Vec3d& center, double radius) const;
  std::vector<ObjectPtr> all() const;
  // The objects other than players filed in one index cell (a cell is one map block).
  int entities_in_cell(const Pos& cell) const;
  size_t size() const { return objects_.size(); }
  // Called with every removed object, after it is marked removed.
  void set_on_removed(std::function<void(const ObjectPtr&)> fn) { on_removed_ = std::move(fn); }

  // Refiles an object whose position changed (called by ObjectRef::set_pos).
  void moved(ObjectRef& object);

private:
  static int64_t cell_key(const Vec3d& p);
  void file(ObjectRef& object, int64_t key);
  void unfile(ObjectRef& object);

  uint64_t next_id_ = 1;
  std::map<uint64_t, ObjectPtr> objects_;
  std::map<uint64_t, ObjectRef*> players_;
  std::unordered_map<int64_t, std::vector<ObjectRef*>> cells_;
  std::function<void(const ObjectPtr&)> on_removed_;
};

} // namespace vk
