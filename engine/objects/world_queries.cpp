/*
 * Follows a segment through the cells of the map and reports what lies on it. Both queries hand a
 * callback to one shared cell walk: the sight test stops it at the first blocking cell, while the
 * ray cast lets it run on and gathers hits. Places on the segment are fractions from 0 at its
 * start to 1 at its end, and hit distances become nodes only after sorting.
 */
#include "engine/objects/world_queries.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vk {

namespace {

double at(const Vec3d& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Calls `visit` for each cell the segment crosses, in order, until it answers false.
void walk_cells(const Vec3d& from, const Vec3d& to, const std::function<bool(const Pos&)>& visit) {
  // Cells are centred on whole coordinates, so their borders lie at halves. From x 0.2 to 2.2 the
  // first border, 0.5, is at t 0.15 and the next follows 0.5 later, which visits cells 0, 1 and 2.
  Pos cell = round_to_node(from);
  const Pos last = round_to_node(to);
  Vec3d d = to - from;
  int step[3];
  double t_max[3], t_delta[3];
  for (int a = 0; a < 3; ++a) {
    double da = at(d, a);
    int32_t c = a == 0 ? cell.x : a == 1 ? cell.y : cell.z;
    step[a] = da > 0 ? 1 : da < 0 ? -1 : 0;
    if (step[a] == 0) {
      // An axis without movement has no border ahead; infinity keeps it from being chosen before a
      // moving axis and avoids a division by zero.
      t_max[a] = t_delta[a] = std::numeric_limits<double>::infinity();
    } else {
      double boundary = c + 0.5 * step[a];
      t_max[a] = (boundary - at(from, a)) / da;
      t_delta[a] = 1.0 / std::abs(da);
    }
  }
  // A segment crosses at most this many cells; the bound also guards
  // against rounding at the far end.
  int64_t budget = int64_t(std::abs(last.x - cell.x)) + std::abs(last.y - cell.y) + std::abs(last.z - cell.z) + 1;
  while (budget-- > 0) {
    if (!visit(cell)) return;
    if (cell == last) return;
    // Crosses the nearest border next. On a tie the later axis goes first, so the walk moves
    // through one face at a time and not diagonally.
    int a = t_max[0] < t_max[1] ? (t_max[0] < t_max[2] ? 0 : 2) : (t_max[1] < t_max[2] ? 1 : 2);
    if (t_max[a] > 1.0) return;
    (a == 0 ? cell.x : a == 1 ? cell.y : cell.z) += step[a];
    t_max[a] += t_delta[a];
  }
}

// Slab test of the segment o + t*d, t in [0, 1], against a box.
bool ray_box(const Vec3d& o, const Vec3d& d, const WorldBox& b, double& t_hit, Vec3d& normal) {
  // The range t0 to t1 is the part of the segment inside the slabs tested so far; once it is
  // empty, the box is missed. Starting from 0 and 1 leaves out boxes behind the start or beyond
  // the end.
  double t0 = 0, t1 = 1;
  int enter_axis = -1;
  double enter_sign = 0;
  for (int a = 0; a < 3; ++a) {
    double oa = at(o, a), da = at(d, a), lo = at(b.min, a), hi = at(b.max, a);
    if (std::abs(da) < 1e-12) {
      if (oa < lo || oa > hi) return false;
      continue;
    }
    double ta = (lo - oa) / da, tb = (hi - oa) / da;
    // Moving up an axis enters by the low face, whose normal is -1; moving down swaps the
    // crossings and enters by the high face.
    double sign = -1;
    if (ta > tb) {
      std::swap(ta, tb);
      sign = 1;
    }
    // A segment that starts inside the box never gets here, so its hit is at 0 with a zero normal.
    if (ta > t0) {
      t0 = ta;
      enter_axis = a;
      enter_sign = sign;
    }
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  t_hit = t0;
  normal = {};
  if (enter_axis >= 0) (enter_axis == 0 ? normal.x : enter_axis == 1 ? normal.y : normal.z) = enter_sign;
  return true;
}

} // namespace

SightLine line_of_sight(const NodeQuery& nodes, const Vec3d& from, const Vec3d& to, double) {
  SightLine out;
  walk_cells(from, to, [&](const Pos& p) {
    const ItemDef* def = nodes.node_def_at(p);
    if (def && def->name == "air") return true;
    out.clear = false;
    out.blocking = p;
    return false;
  });
  return out;
}

std::vector<RayHit> raycast(const NodeQuery& nodes, const ObjectTable& objects, const Vec3d& from, const Vec3d& to,
                            bool with_objects, bool with_liquids) {
  std::vector<RayHit> hits;
  const Vec3d d = to - from;
  const double length = d.length();
  std::vector<WorldBox> boxes;
  walk_cells(from, to, [&](const Pos& p) {
    const PlacedNode node = nodes.node_at(p);
    if (!node.def || !node.def->pointable) return true;
    if (node.def->liquidtype != LiquidType::none && !with_liquids) return true;
    boxes.clear();
    selection_boxes(nodes, p, node, boxes);
    // A node adds at most one hit, that of the nearest of its boxes.
    bool found = false;
    RayHit best;
    for (const WorldBox& b : boxes) {
      double t;
      Vec3d n;
      if (!ray_box(from, d, b, t, n) || (found && t >= best.distance)) continue;
      found = true;
      best.distance = t;
      best.normal = n;
    }
    if (found) {
      // With a zero normal, front is the node's own cell.
      Pos front = p + Pos{int32_t(best.normal.x), int32_t(best.normal.y), int32_t(best.normal.z)};
      best.thing = PointedThing::node(p, front);
      best.thing.intersection_point = from + d * best.distance;
      hits.push_back(best);
    }
    return true;
  });
  // A sphere around the midpoint with half the length as radius holds the whole segment.
  if (with_objects) {
    // Selection boxes reach at most a few nodes from their object.
    for (const ObjectPtr& o : objects.in_radius(from + d * 0.5, length * 0.5 + 4.0)) {
      if (o->removed() || !o->properties().pointable) continue;
      const Box& sb = o->properties().selectionbox;
      WorldBox b{o->pos() + Vec3d{sb[0], sb[1], sb[2]}, o->pos() + Vec3d{sb[3], sb[4], sb[5]}};
      RayHit h;
      if (!ray_box(from, d, b, h.distance, h.normal)) continue;
      h.thing = PointedThing::object(o->id());
      h.thing.intersection_point = from + d * h.distance;
      hits.push_back(h);
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  for (RayHit& h : hits) h.distance *= length;
  return hits;
}

} // namespace vk
