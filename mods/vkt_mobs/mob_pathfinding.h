#pragma once
// Path finding of a chasing mob: the triggers that ask for a route (no
// progress, sight lost, another height), the search over the engine's A*,
// building up or digging a doorway for `pathfinding` 2 with griefing on,
// and the steering along the route's waypoints.
#include <optional>

#include "engine/core/vec.h"

namespace vk {

class Api;
class Mob;

// Called by the melee chase beyond reach with a fresh copy of the mob's
// position, which it may change.
void smart_mobs(Mob& mob, Vec3d s, const Vec3d& aim, double dist, double dtime);

// The waypoint step of the chase for a mob following a route: nothing when
// the chase does nothing more in this step, else the point to aim at.
std::optional<Vec3d> waypoint_step(Mob& mob, const Vec3d& s, double dist);

// Whether a mob may dig the node at `pos`: not air, "ignore" or unknown, no
// level, unbreakable or liquid group, no metadata, and a dig guard that lets
// nobody in particular dig it.
bool mob_may_dig(Mob& mob, const Pos& pos);
// The same test for anything that clears nodes without a mob (the dragon's roar).
bool node_may_be_cleared(Api& api, const Pos& pos);

} // namespace vk
