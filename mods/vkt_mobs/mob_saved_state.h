#pragma once
// A mob's saved state: its own record as JSON, read back through the
// data-only reader. Restoring checks every field: a known field keeps its
// value only when the type matches, a box holds six numbers, numbers are
// finite and of a sane size, and texts and nesting stay within limits;
// unknown fields (set by hooks) are kept as data.
#include <string>

#include "engine/core/serialize.h"
#include "engine/objects/object_record.h"

namespace vk {

class Mob;

// The saved state text of a record.
std::string mob_state_text(const ObjectRecord& record);
// Writes one field as a restore does; false (nothing written) when refused.
bool restore_mob_field(Mob& mob, const std::string& key, const Json& value);
// Restores a saved state; answers the names of refused fields, or nullopt
// when the text is not a record at all (`error` says why).
std::optional<std::vector<std::string>> restore_mob_state(Mob& mob, const std::string& text, std::string* error);

} // namespace vk
