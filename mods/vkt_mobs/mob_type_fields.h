#pragma once
// The fields of a mob definition that a mob type keeps, with their defaults.
#include "engine/core/serialize.h"

namespace vk {

// The type record of a definition: every known field as given, or its
// default when missing; hit points and damage scaled by `difficulty`.
Json mob_type_fields(const std::string& name, const Json& definition, double difficulty);

} // namespace vk
