#pragma once
// What object physics, line of sight, ray casts and path search need of the
// map: the node in a cell. The map supplies one; tests use a small grid of
// their own.
#include <functional>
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
};

// A NodeQuery over a function, for wiring the map without a class.
class FunctionNodeQuery : public NodeQuery {
public:
  using Fn = std::function<PlacedNode(const Pos&)>;
  explicit FunctionNodeQuery(Fn fn) : fn_(std::move(fn)) {}
  const ItemDef* node_def_at(const Pos& p) const override { return node_at(p).def; }
  PlacedNode node_at(const Pos& p) const override { return fn_ ? fn_(p) : PlacedNode{}; }

private:
  Fn fn_;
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
