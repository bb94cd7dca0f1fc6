/*
 * Supplies the empty default names, builds the text identity, and passes accepted position changes
 * on to the table that indexes the object.
 */
#include "engine/objects/object_ref.h"

#include "engine/objects/object_table.h"

namespace vk {

const std::string& ObjectRef::player_name() const {
  static const std::string none;
  return none;
}

const std::string& ObjectRef::type_name() const {
  static const std::string none;
  return none;
}

void ObjectRef::set_pos(const Vec3d& p) {
  if (removed_ || !finite(p)) return;
  // Stored before the table is told, because moved() works out the new cell from pos().
  pos_ = p;
  if (table_) table_->moved(*this);
}

std::string ObjectRef::identity() const {
  if (is_player()) return "player:" + player_name();
  return "entity:" + std::to_string(id_) + ":" + type_name();
}

} // namespace vk
