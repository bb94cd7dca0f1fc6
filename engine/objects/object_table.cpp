/*
 * Keeps objects under increasing ids and also files them in a hashed grid of cells for radius
 * queries. objects_ holds the owning pointers while players_ and cells_ hold raw ones, so add and
 * remove must keep all three in step. Each object remembers its cell key in index_cell_, which
 * lets moved and remove find the old list after the position has changed.
 */
#include "engine/objects/object_table.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {
// Cell coordinates are clamped so that far-off positions (teleports past the
// world limits) still get a valid 16-bit key per axis.
int32_t cell_coord(double v) {
  // Rounding down keeps cells equally wide across zero: -1 falls in cell -1 and 15.9 in cell 0,
  // where truncation would put both in cell 0.
  double c = std::floor(v / ObjectTable::kCellSize);
  return int32_t(std::clamp(c, -30000.0, 30000.0));
}
} // namespace

ObjectTable::~ObjectTable() {
  // Handles can outlive the table; without this a later set_pos would call into a destroyed one.
  for (auto& [id, obj] : objects_) obj->table_ = nullptr;
}

int64_t ObjectTable::cell_key(const Vec3d& p) {
  return hash_pos(Pos{cell_coord(p.x), cell_coord(p.y), cell_coord(p.z)});
}

void ObjectTable::file(ObjectRef& object, int64_t key) {
  object.index_cell_ = key;
  cells_[key].push_back(&object);
}

void ObjectTable::unfile(ObjectRef& object) {
  auto it = cells_.find(object.index_cell_);
  if (it == cells_.end()) return;
  auto& list = it->second;
  auto pos = std::find(list.begin(), list.end(), &object);
  // Filling the gap with the last pointer avoids shifting the list, so order within a cell means
  // nothing.
  if (pos != list.end()) {
    *pos = list.back();
    list.pop_back();
  }
  if (list.empty()) cells_.erase(it);
}

uint64_t ObjectTable::add(ObjectPtr object) {
  uint64_t id = next_id_++;
  object->set_id(id);
  object->table_ = this;
  file(*object, cell_key(object->pos()));
  if (object->is_player()) players_[id] = object.get();
  // Moved last, since the pointer is null afterwards and the lines above still need it.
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
  // This copy keeps the object alive after the erase, for unfile and the callback.
  ObjectPtr obj = it->second;
  objects_.erase(it);
  players_.erase(id);
  unfile(*obj);
  obj->table_ = nullptr;
  obj->mark_removed();
  // By now get(id) answers nothing, so the callback sees a table already without the object.
  if (on_removed_) on_removed_(obj);
}

void ObjectTable::moved(ObjectRef& object) {
  int64_t key = cell_key(object.pos());
  if (key == object.index_cell_) return;
  unfile(object);
  file(object, key);
}

std::vector<ObjectPtr> ObjectTable::in_radius(const Vec3d& center, double radius) const {
  std::vector<ObjectPtr> out;
  // Written as a negation so that a NaN radius is refused along with negative ones.
  if (!(radius >= 0) || !ObjectRef::finite(center)) return out;
  double r2 = radius * radius;
  auto inside = [&](const ObjectRef& obj) {
    Vec3d d = obj.pos() - center;
    return d.dot(d) <= r2;
  };
  Pos lo{cell_coord(center.x - radius), cell_coord(center.y - radius), cell_coord(center.z - radius)};
  Pos hi{cell_coord(center.x + radius), cell_coord(center.y + radius), cell_coord(center.z + radius)};
  // With radius 16 around 8 on each axis, cells -1 to 1 are spanned, 27 in all, so a table of 20
  // objects is scanned instead.
  double cells = double(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
  // A radius spanning more cells than there are objects is cheaper as a scan.
  if (cells > double(objects_.size())) {
    for (const auto& [id, obj] : objects_)
      if (inside(*obj)) out.push_back(obj);
    return out;
  }
  for (int32_t z = lo.z; z <= hi.z; ++z)
    for (int32_t y = lo.y; y <= hi.y; ++y)
      for (int32_t x = lo.x; x <= hi.x; ++x) {
        auto it = cells_.find(hash_pos(Pos{x, y, z}));
        if (it == cells_.end()) continue;
        for (ObjectRef* obj : it->second)
          if (inside(*obj)) out.push_back(obj->shared_from_this());
      }
  // Cells are visited by position, so id order has to be restored here; the scan above gets it
  // from the map.
  std::sort(out.begin(), out.end(), [](const ObjectPtr& a, const ObjectPtr& b) { return a->id() < b->id(); });
  return out;
}

std::vector<ObjectPtr> ObjectTable::players_in_radius(const Vec3d& center, double radius) const {
  std::vector<ObjectPtr> out;
  if (!(radius >= 0) || !ObjectRef::finite(center)) return out;
  for (const auto& [id, player] : players_) {
    Vec3d d = player->pos() - center;
    if (d.dot(d) <= radius * radius) out.push_back(player->shared_from_this());
  }
  return out;
}

int ObjectTable::entities_in_cell(const Pos& cell) const {
  auto it = cells_.find(hash_pos(cell));
  if (it == cells_.end()) return 0;
  int n = 0;
  for (const ObjectRef* obj : it->second) n += obj->is_player() ? 0 : 1;
  return n;
}

std::vector<ObjectPtr> ObjectTable::all() const {
  std::vector<ObjectPtr> out;
  out.reserve(objects_.size());
  for (const auto& kv : objects_) out.push_back(kv.second);
  return out;
}

} // namespace vk
