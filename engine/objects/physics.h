#pragma once
// Movement of objects through the nodes of the map. One step integrates
// velocity first and position second (v += a*dt, then p += v*dt), so fall
// speeds and distances are reproducible for a given step length.
//
// Physical objects move with their collision box against the collision boxes
// of walkable nodes, one axis at a time: vertical first, then x, then z. A
// blocked velocity component becomes exactly 0 and the others are kept, so an
// object resting on the ground under a constant downward acceleration reads
// a vertical velocity of exactly 0 after every step. A grounded object that
// is blocked sideways climbs steps up to its step height. Objects never
// collide with other objects. An object sunk into walkable boxes by less
// than half its height (put there, or the nodes placed or turned around it)
// is first lifted onto them where it fits, as if it had landed; one deeper
// inside a node is not held by it. One step moves an object at most 256
// nodes along each axis.
#include <vector>

#include "engine/objects/node_query.h"

namespace vk {

struct Collision {
  int axis = 0;     // 0 x, 1 y, 2 z
  Pos node;         // the node whose box stopped the move
  Vec3d old_velocity, new_velocity;
};

struct MoveResult {
  bool touching_ground = false;
  bool collides = false;
  bool standing_on_object = false; // always false: objects do not collide with objects
  std::vector<Collision> collisions;
};

struct Mover {
  Box collisionbox;        // around the object's position
  double stepheight = 0;
};

// Moves a physical object by one step of `dtime` seconds.
MoveResult move_physical(const NodeQuery& nodes, const Mover& mover, double dtime, Vec3d& pos, Vec3d& velocity,
                         const Vec3d& acceleration);

// The last move of an object that ended where it began (it rests), kept
// with the cell stamp of the cells the move reads: the next move from the
// same place with the same velocity, acceleration and step is the same and
// is answered from here, without reading the cells again.
struct MoveMemo {
  bool valid = false;
  const NodeQuery* nodes = nullptr;
  Box collisionbox{};
  double stepheight = 0, dtime = 0;
  Vec3d pos, velocity, acceleration; // before the move
  uint64_t stamp = 0;
  Vec3d velocity_after;
  MoveResult result;
};
// move_physical through a memo of the object's last resting move.
MoveResult move_physical(const NodeQuery& nodes, const Mover& mover, double dtime, Vec3d& pos, Vec3d& velocity,
                         const Vec3d& acceleration, MoveMemo& memo);
// Moves a non-physical object: through everything.
void move_free(double dtime, Vec3d& pos, Vec3d& velocity, const Vec3d& acceleration);

} // namespace vk
