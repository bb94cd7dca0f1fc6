#pragma once
// The boxes of a node in its cell, for collision and for selection: the
// node's shape turned by its second parameter as its parameter type says,
// raised by its level, or joined to its neighbours. Object physics, ray
// casts and pointing all read boxes here, so they agree with one another.
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

// A node as its boxes need it: its definition and its second parameter.
struct PlacedNode {
  const ItemDef* def = nullptr; // nullptr: the cell is not loaded
  uint8_t param2 = 0;
};

// Where connected shapes look at their neighbours.
class NodeReader {
public:
  virtual ~NodeReader() = default;
  virtual PlacedNode node_at(const Pos& p) const = 0;
};

enum class BoxUse { collision, selection };

// Appends the boxes of `node` standing at `p`, around the cell's centre and
// with each minimum below its maximum.
// - The shape is the node's own collision or selection box, else its node
//   box (drawn as a node box), else the whole cell.
// - "fixed" shapes turn by the facing (facedir, colorfacedir: 24 rotations)
//   or the horizontal facing (4dir, color4dir); "wallmounted" shapes take
//   `wall_top` on the ceiling, `wall_bottom` on the floor and `wall_side`
//   (drawn against the -x wall) turned to the wall they hang on; "leveled"
//   shapes reach from their bottom up to the node's level (64 a node);
//   "connected" shapes add a side's `connect_*` boxes where the neighbour
//   there is one of `connects_to` and joins on that side, else its
//   `disconnected_*` boxes, and `disconnected` or `disconnected_sides` when
//   no side or no horizontal side joins.
// - Collision: a node that is not walkable has none; an unloaded cell is
//   one whole cell. Selection: an unloaded cell has none.
void node_boxes(const NodeReader& nodes, const Pos& p, const PlacedNode& node, BoxUse use, std::vector<Box>& out);

} // namespace vk
