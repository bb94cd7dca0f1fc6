#pragma once
// What object physics, line of sight, ray casts and path search need of the
// map: the node in a cell. The map supplies one; tests use a small grid of
// their own.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/content/node_boxes.h"
#include "engine/core/vec.h"

namespace vk {

class NodeQuery : public NodeReader {
public:
  // The definition of the node at `p`, or nullptr where the map block is not
  // loaded (such cells count as solid for movement and as blocking for sight).
  virtual const ItemDef* node_def_at(const Pos& p) const = 0;
  // The node with its second parameter; a query that keeps none reads 0.
  PlacedNode node_at(const Pos& p) const override { return {node_def_at(p), 0}; }
  // A value that moves whenever a node in the box of cells (corners
  // included) may have changed, so that what was worked out from those cells
  // can be kept while it stays the same; nullopt when not known.
  virtual std::optional<uint64_t> cell_stamp(const Pos&, const Pos&) const { return std::nullopt; }
};

// Boxes in world coordinates.
struct WorldBox {
  Vec3d min, max;
};

// The collision boxes of the node at `p` in world coordinates, as
// node_boxes gives them: none for non-walkable nodes, one full box for an
// unloaded cell.
void collision_boxes(const NodeReader& nodes, const Pos& p, std::vector<WorldBox>& out);
// The selection boxes of `node` standing at `p`, in world coordinates.
void selection_boxes(const NodeReader& nodes, const Pos& p, const PlacedNode& node, std::vector<WorldBox>& out);

} // namespace vk
