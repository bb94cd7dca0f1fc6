#include "engine/objects/entity_def.h"

namespace vk {

const Json* EntityDef::find_field(std::string_view key) const {
  if (!field_index_.entries.empty()) {
    auto it = field_index_.entries.find(key);
    return it == field_index_.entries.end() ? nullptr : it->second;
  }
  auto it = fields.find(key);
  return it == fields.end() ? nullptr : &*it;
}

void EntityDef::index_fields() {
  field_index_.entries.clear();
  if (!fields.is_object()) return;
  // The keys and values stay where they are while `fields` is not changed.
  for (auto it = fields.begin(); it != fields.end(); ++it) field_index_.entries.emplace(it.key(), &*it);
}

} // namespace vk
