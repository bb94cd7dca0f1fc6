#include "engine/objects/node_query.h"

namespace vk {

namespace {

void add_box(const Box& b, const Pos& p, std::vector<WorldBox>& out) {
  Vec3d c = to_real(p);
  out.push_back({c + Vec3d{std::min(b[0], b[3]), std::min(b[1], b[4]), std::min(b[2], b[5])},
                 c + Vec3d{std::max(b[0], b[3]), std::max(b[1], b[4]), std::max(b[2], b[5])}});
}

void full_box(const Pos& p, std::vector<WorldBox>& out) { add_box({-0.5, -0.5, -0.5, 0.5, 0.5, 0.5}, p, out); }

// False when the shape is "regular" (the whole cell).
bool add_shape(const NodeBox& shape, const Pos& p, std::vector<WorldBox>& out) {
  if (shape.type == "regular") return false;
  const std::vector<Box>& boxes = shape.type == "wallmounted" ? shape.wall_bottom : shape.fixed;
  for (const Box& b : boxes) add_box(b, p, out);
  return true;
}

void node_shape(const ItemDef& def, const NodeBox& own, const Pos& p, std::vector<WorldBox>& out) {
  if (add_shape(own, p, out)) return;
  if (def.drawtype == DrawType::nodebox && add_shape(def.node_box, p, out)) return;
  full_box(p, out);
}

} // namespace

void collision_boxes(const ItemDef* def, const Pos& p, std::vector<WorldBox>& out) {
  if (!def) return full_box(p, out);
  if (!def->walkable) return;
  node_shape(*def, def->collision_box, p, out);
}

void selection_boxes(const ItemDef& def, const Pos& p, std::vector<WorldBox>& out) {
  node_shape(def, def.selection_box, p, out);
}

} // namespace vk
