#pragma once
// What a player pointed at when acting: nothing, a node face or an object.
#include <cstdint>

#include "engine/core/vec.h"

namespace vk {

struct PointedThing {
  enum class Type { nothing, node, object };
  Type type = Type::nothing;
  Pos under;                 // the pointed node
  Pos above;                 // the cell in front of the clicked face
  Vec3d intersection_point;  // where the view meets the face
  uint64_t object_id = 0;    // for Type::object

  static PointedThing nothing() { return {}; }
  static PointedThing node(Pos under, Pos above) {
    PointedThing p;
    p.type = Type::node;
    p.under = under;
    p.above = above;
    // The centre of the clicked face.
    p.intersection_point = (to_real(under) + to_real(above)) * 0.5;
    return p;
  }
  static PointedThing object(uint64_t id) {
    PointedThing p;
    p.type = Type::object;
    p.object_id = id;
    return p;
  }
};

} // namespace vk
