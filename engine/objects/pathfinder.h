#pragma once
// A* path search over the cells where a walker can stand: a cell that is
// not walkable, with a non-walkable cell above it (two nodes of clearance)
// and a walkable node below it. Each move goes one node sideways (no
// diagonals), stepping up by at most `max_jump` nodes onto a higher cell
// (a fractional climb height rounds down: 1.1 climbs one node) or dropping
// by at most `max_drop` nodes. Unloaded cells are neither ground nor room.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/objects/node_query.h"

namespace vk {

// What searches cost, summed over the searches that were handed the record.
struct PathStats {
  uint64_t searches = 0;
  uint64_t cells_expanded = 0; // cells taken from the open list and closed
};

// The cells from `start` to `goal`, both included, or nothing when the goal
// cannot be reached within `search_distance` nodes of the start on each axis.
std::optional<std::vector<Pos>> find_path(const NodeQuery& nodes, const Pos& start, const Pos& goal,
                                          int search_distance, double max_jump, int max_drop,
                                          PathStats* stats = nullptr);

} // namespace vk
