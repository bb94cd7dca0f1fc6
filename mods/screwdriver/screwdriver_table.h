#pragma once
// The global table "screwdriver": rotate operations that nodes of other
// modules take as their own.
#include <cstdint>
#include <functional>

#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

class ObjectRef;

struct Screwdriver {
  using RotateFn = std::function<bool(Pos, const Node&, ObjectRef* user, uint8_t new_param2)>;
  // Turns a node about its upright axis only: a new facing that would tip it
  // over (above 3) is refused (false); any other turns it where the user may
  // build (true), and a protected position is reported and refused.
  RotateFn rotate_simple;
};

} // namespace vk
