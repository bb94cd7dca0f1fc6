#pragma once
// Queries through the nodes of the map: line of sight and ray casts.
#include <vector>

#include "engine/content/pointed_thing.h"
#include "engine/objects/node_query.h"
#include "engine/objects/object_table.h"

namespace vk {

struct SightLine {
  bool clear = true;
  Pos blocking; // the first node on the way that is not air (when not clear)
};

// Walks every cell that the segment from `from` to `to` crosses, in order,
// both ends included; the first cell whose node is not "air" (an unloaded
// cell counts as not air) blocks the sight. The step length is what callers
// name for their sampling distance; the walk never skips a cell, so a thin
// wall blocks at any step length.
SightLine line_of_sight(const NodeQuery& nodes, const Vec3d& from, const Vec3d& to, double step_length = 1.0);

struct RayHit {
  PointedThing thing;  // intersection_point set; for nodes, `above` is the cell in front of the face hit
  double distance = 0; // from the start of the ray, in nodes
  Vec3d normal;        // of the face hit; zero when the ray starts inside the box
};

// Everything pointable along the segment, nearest first: nodes by their
// selection boxes (liquids only when asked) and, when asked, objects by
// their selection boxes. Equal distances keep nodes before objects and
// objects in identity order.
std::vector<RayHit> raycast(const NodeQuery& nodes, const ObjectTable& objects, const Vec3d& from, const Vec3d& to,
                            bool with_objects = true, bool with_liquids = false);

} // namespace vk
