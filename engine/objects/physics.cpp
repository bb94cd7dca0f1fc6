#include "engine/objects/physics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/map/map_block.h"

namespace vk {

namespace {

// Faces closer than this count as touching, not overlapping.
constexpr double kEpsilon = 1e-6;
// Distance below an object at rest within which it counts as standing.
constexpr double kGroundProbe = 0.01;
// The farthest one step moves an object along each axis.
constexpr double kMaxStepDistance = 256.0;

double& at(Vec3d& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
double at(const Vec3d& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

struct Solid {
  WorldBox box;
  Pos node;
};

WorldBox object_box(const Box& b, const Vec3d& pos) {
  return {pos + Vec3d{b[0], b[1], b[2]}, pos + Vec3d{b[3], b[4], b[5]}};
}

void shift(WorldBox& b, int axis, double d) {
  at(b.min, axis) += d;
  at(b.max, axis) += d;
}

bool overlaps_on(const WorldBox& a, const WorldBox& b, int axis) {
  return at(a.min, axis) < at(b.max, axis) - kEpsilon && at(a.max, axis) > at(b.min, axis) + kEpsilon;
}

// The cell of a point, with coordinates beyond the row of cells past the
// world's edge taken at that row: an object set far outside the world reads
// at most that row, never a range of cells near the integer limits.
Pos cell_within_reach(const Vec3d& v) {
  constexpr double edge = MAP_LIMIT + 1;
  return round_to_node({std::clamp(v.x, -edge, edge), std::clamp(v.y, -edge, edge), std::clamp(v.z, -edge, edge)});
}

bool fills_cell(const std::vector<WorldBox>& boxes, const Pos& p) {
  if (boxes.size() != 1) return false;
  Vec3d c = to_real(p);
  return boxes[0].min == c - Vec3d{0.5, 0.5, 0.5} && boxes[0].max == c + Vec3d{0.5, 0.5, 0.5};
}

// Collision boxes of every node cell overlapping `region`, from node row
// `from_y` up. Without `from_y` the region's bottom row is read and, under
// each cell of it that is not solid through, one row more: boxes that stand
// taller than their cell (fences) reach up from there.
void gather(const NodeQuery& nodes, const WorldBox& region, std::optional<int32_t> from_y,
            std::vector<Solid>& out) {
  const Vec3d inward{kEpsilon, kEpsilon, kEpsilon};
  Pos lo = cell_within_reach(region.min + inward), hi = cell_within_reach(region.max - inward);
  if (from_y) lo.y = *from_y;
  thread_local std::vector<WorldBox> boxes;
  auto read = [&](const Pos& p) {
    boxes.clear();
    collision_boxes(nodes, p, boxes);
    for (const WorldBox& b : boxes) out.push_back({b, p});
  };
  for (int32_t z = lo.z; z <= hi.z; ++z)
    for (int32_t x = lo.x; x <= hi.x; ++x) {
      for (int32_t y = lo.y; y <= hi.y; ++y) {
        Pos p{x, y, z};
        read(p);
        if (y == lo.y && !from_y && !fills_cell(boxes, p)) read(Pos{x, y - 1, z});
      }
    }
}

// How far `box` can move along `axis` towards `d` (same sign, never beyond
// d). `hit` gets the index of the blocking solid, or -1.
double sweep(const std::vector<Solid>& solids, const WorldBox& box, int axis, double d, int& hit) {
  hit = -1;
  if (d == 0) return 0;
  int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
  double allowed = d;
  for (size_t i = 0; i < solids.size(); ++i) {
    const WorldBox& s = solids[i].box;
    if (!overlaps_on(box, s, o1) || !overlaps_on(box, s, o2)) continue;
    if (d > 0 && at(s.min, axis) >= at(box.max, axis) - kEpsilon) {
      double limit = std::max(0.0, at(s.min, axis) - at(box.max, axis));
      if (limit < allowed) {
        allowed = limit;
        hit = int(i);
      }
    } else if (d < 0 && at(s.max, axis) <= at(box.min, axis) + kEpsilon) {
      double limit = std::min(0.0, at(s.max, axis) - at(box.min, axis));
      if (limit > allowed) {
        allowed = limit;
        hit = int(i);
      }
    }
  }
  return allowed;
}

bool overlaps(const WorldBox& a, const WorldBox& b) {
  return overlaps_on(a, b, 0) && overlaps_on(a, b, 1) && overlaps_on(a, b, 2);
}

// How far `box` has sunk into the walkable boxes it overlaps whose tops lie
// in its lower half; 0 when it has sunk into none.
double sunk_depth(const std::vector<Solid>& solids, const WorldBox& box) {
  const double middle = (box.min.y + box.max.y) / 2;
  double top = box.min.y;
  for (const Solid& s : solids)
    if (s.box.max.y < middle && overlaps(box, s.box)) top = std::max(top, s.box.max.y);
  return top - box.min.y;
}

void record(MoveResult& r, const Solid& s, int axis, const Vec3d& old_v, const Vec3d& new_v) {
  r.collides = true;
  r.collisions.push_back({axis, s.node, old_v, new_v});
}

} // namespace

void move_free(double dtime, Vec3d& pos, Vec3d& velocity, const Vec3d& acceleration) {
  velocity += acceleration * dtime;
  pos += velocity * dtime;
}

namespace {

// The region one stride of `box` by `disp` may touch.
WorldBox stride_region(const WorldBox& box, const Vec3d& disp) {
  WorldBox region = box;
  for (int a = 0; a < 3; ++a) {
    at(region.min, a) += std::min(0.0, at(disp, a));
    at(region.max, a) += std::max(0.0, at(disp, a));
  }
  region.min.y -= kGroundProbe;
  return region;
}

// One stride of a step's displacement, at most a node per axis.
void move_stride(const NodeQuery& nodes, const Mover& mover, const Vec3d& disp, Vec3d& pos, Vec3d& velocity,
                MoveResult& result) {
  WorldBox box = object_box(mover.collisionbox, pos);
  WorldBox region = stride_region(box, disp);
  // Reused between calls: physics runs on the game thread only.
  thread_local std::vector<Solid> solids;
  solids.clear();
  gather(nodes, region, std::nullopt, solids);
  // An object sunk into a floor (put there, or the floor placed or turned
  // around it) stands on it first, as if it had landed there, where it fits.
  if (double depth = sunk_depth(solids, box); depth > 0) {
    WorldBox lifted = box;
    shift(lifted, 1, depth);
    const WorldBox lifted_region = stride_region(lifted, disp);
    solids.clear();
    gather(nodes, lifted_region, std::nullopt, solids);
    bool fits = true;
    for (const Solid& s : solids) fits = fits && !overlaps(lifted, s.box);
    if (fits) {
      box = lifted;
      region = lifted_region;
      pos.y += depth;
    } else {
      solids.clear();
      gather(nodes, region, std::nullopt, solids);
    }
  }
  // The cells a climb passes through are read only when a climb is tried.
  bool climb_cells_read = false;
  auto read_climb_cells = [&] {
    if (climb_cells_read) return;
    climb_cells_read = true;
    WorldBox band = region;
    band.max.y += mover.stepheight;
    int32_t first = cell_within_reach(region.max - Vec3d{kEpsilon, kEpsilon, kEpsilon}).y + 1;
    if (cell_within_reach(band.max).y >= first) gather(nodes, band, first, solids);
  };

  // Vertical first: landing decides whether the object may climb sideways.
  int hit = -1;
  double dy = disp.y;
  if (dy == 0) {
    sweep(solids, box, 1, -kGroundProbe, hit);
    if (hit >= 0) result.touching_ground = true;
  } else {
    double moved = sweep(solids, box, 1, dy, hit);
    shift(box, 1, moved);
    pos.y += moved;
    if (hit >= 0) {
      Vec3d old_v = velocity;
      velocity.y = 0;
      if (dy < 0) result.touching_ground = true;
      record(result, solids[hit], 1, old_v, velocity);
    }
  }

  for (int axis : {0, 2}) {
    double d = at(disp, axis);
    if (d == 0) continue;
    double moved = sweep(solids, box, axis, d, hit);
    if (hit >= 0 && result.touching_ground && mover.stepheight > 0) {
      read_climb_cells();
      int up_hit, side_hit, down_hit;
      double up = sweep(solids, box, 1, mover.stepheight, up_hit);
      WorldBox lifted = box;
      shift(lifted, 1, up);
      double side = sweep(solids, lifted, axis, d, side_hit);
      if (std::abs(side) > std::abs(moved) + kEpsilon) {
        shift(lifted, axis, side);
        double down = sweep(solids, lifted, 1, -up, down_hit);
        shift(lifted, 1, down);
        box = lifted;
        pos.y += up + down;
        at(pos, axis) += side;
        if (side_hit >= 0) {
          Vec3d old_v = velocity;
          at(velocity, axis) = 0;
          record(result, solids[side_hit], axis, old_v, velocity);
        }
        continue;
      }
    }
    shift(box, axis, moved);
    at(pos, axis) += moved;
    if (hit >= 0) {
      Vec3d old_v = velocity;
      at(velocity, axis) = 0;
      record(result, solids[hit], axis, old_v, velocity);
    }
  }
}

} // namespace

MoveResult move_physical(const NodeQuery& nodes, const Mover& mover, double dtime, Vec3d& pos, Vec3d& velocity,
                         const Vec3d& acceleration) {
  // No definition changes during one move.
  const UnchangedDefinitionsScope same_definitions;
  MoveResult result;
  velocity += acceleration * dtime;
  Vec3d disp = velocity * dtime;
  double longest = 0;
  for (int a = 0; a < 3; ++a) {
    at(disp, a) = std::clamp(at(disp, a), -kMaxStepDistance, kMaxStepDistance);
    longest = std::max(longest, std::abs(at(disp, a)));
  }
  // Strides of at most a node keep the cells read per stride few, so the work
  // grows with the distance moved, not with the volume it spans.
  int strides = std::max(1, int(std::ceil(longest)));
  Vec3d stride = disp / double(strides);
  for (int i = 0; i < strides; ++i) {
    Vec3d d = stride;
    for (int a = 0; a < 3; ++a)
      if (at(velocity, a) == 0) at(d, a) = 0; // stopped by an earlier stride
    move_stride(nodes, mover, d, pos, velocity, result);
  }
  return result;
}

namespace {

// The cells a move from `pos` with `velocity` (already accelerated) may read,
// with a cell around them for shapes that depend on their neighbours.
std::optional<uint64_t> move_stamp(const NodeQuery& nodes, const Mover& mover, double dtime, const Vec3d& pos,
                                   const Vec3d& velocity) {
  Vec3d reach;
  for (int a = 0; a < 3; ++a) at(reach, a) = std::min(std::abs(at(velocity, a) * dtime), kMaxStepDistance);
  const Box& b = mover.collisionbox;
  const Vec3d lo = pos + Vec3d{b[0], b[1], b[2]} - reach - Vec3d{0, kGroundProbe, 0};
  const Vec3d hi = pos + Vec3d{b[3], b[4], b[5]} + reach + Vec3d{0, std::max(0.0, mover.stepheight), 0};
  return nodes.cell_stamp(round_to_node(lo) - Pos{1, 2, 1}, round_to_node(hi) + Pos{1, 1, 1});
}

} // namespace

MoveResult move_physical(const NodeQuery& nodes, const Mover& mover, double dtime, Vec3d& pos, Vec3d& velocity,
                         const Vec3d& acceleration, MoveMemo& memo) {
  const Vec3d start = pos, start_velocity = velocity;
  const bool same_move = memo.valid && memo.nodes == &nodes && memo.pos == pos && memo.velocity == velocity &&
                         memo.acceleration == acceleration && memo.dtime == dtime &&
                         memo.collisionbox == mover.collisionbox && memo.stepheight == mover.stepheight;
  if (same_move && move_stamp(nodes, mover, dtime, pos, velocity + acceleration * dtime) == memo.stamp) {
    velocity = memo.velocity_after;
    return memo.result;
  }
  memo.valid = false;
  MoveResult result = move_physical(nodes, mover, dtime, pos, velocity, acceleration);
  if (pos == start) {
    // At rest: the same move comes again next step unless something changes.
    if (auto stamp = move_stamp(nodes, mover, dtime, start, start_velocity + acceleration * dtime)) {
      memo = MoveMemo{true, &nodes, mover.collisionbox, mover.stepheight, dtime, start, start_velocity,
                      acceleration, *stamp, velocity, result};
    }
  }
  return result;
}

} // namespace vk
