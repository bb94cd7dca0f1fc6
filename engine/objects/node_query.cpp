/*
 * Shifts the cell-relative boxes that node_boxes gives into world coordinates and appends them to
 * the caller's list, which is not emptied first.
 */
#include "engine/objects/node_query.h"

namespace vk {

namespace {

void to_world(const std::vector<Box>& boxes, const Pos& p, std::vector<WorldBox>& out) {
  // The cell's position is added to both corners: a box from -0.5 to 0.5 in the cell at x = 3
  // becomes 2.5 to 3.5.
  const Vec3d c = to_real(p);
  for (const Box& b : boxes) out.push_back({c + Vec3d{b[0], b[1], b[2]}, c + Vec3d{b[3], b[4], b[5]}});
}

void world_boxes(const NodeReader& nodes, const Pos& p, const PlacedNode& node, BoxUse use,
                 std::vector<WorldBox>& out) {
  // Reused between calls, one per thread.
  thread_local std::vector<Box> boxes;
  boxes.clear();
  node_boxes(nodes, p, node, use, boxes);
  to_world(boxes, p, out);
}

} // namespace

void collision_boxes(const NodeReader& nodes, const Pos& p, std::vector<WorldBox>& out) {
  world_boxes(nodes, p, nodes.node_at(p), BoxUse::collision, out);
}

void selection_boxes(const NodeReader& nodes, const Pos& p, const PlacedNode& node, std::vector<WorldBox>& out) {
  world_boxes(nodes, p, node, BoxUse::selection, out);
}

} // namespace vk
