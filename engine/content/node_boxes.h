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

// The six sides of a cell in the order connected shapes read them: top,
// bottom, front (-z), left, back (+z), right.
inline constexpr Pos kCellSides[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};

// Where connected shapes look at their neighbours.
class NodeReader {
public:
  virtual ~NodeReader() = default;
  virtual PlacedNode node_at(const Pos& p) const = 0;
  // The neighbours of `p` on the sides whose bits are set in `sides` (bit i
  // for kCellSides[i]) into those places of `out`; the others stay as they
  // are. A reader that keeps cells in blocks reads those in `p`'s block at once.
  virtual void neighbours_of(const Pos& p, uint8_t sides, PlacedNode (&out)[6]) const {
    for (int i = 0; i < 6; ++i)
      if (sides & (1u << i)) out[i] = node_at(p + kCellSides[i]);
  }
};

enum class BoxUse { collision, selection };

// Declares that no definition changes while it lives (one object's move, or
// the moves of one step): connected shapes read on its thread then check
// their kept parts once and match each neighbour's definition against their
// `connects_to` once. Scopes may nest; the outermost one starts afresh.
class UnchangedDefinitionsScope {
public:
  UnchangedDefinitionsScope();
  ~UnchangedDefinitionsScope();
  UnchangedDefinitionsScope(const UnchangedDefinitionsScope&) = delete;
  UnchangedDefinitionsScope& operator=(const UnchangedDefinitionsScope&) = delete;
};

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
