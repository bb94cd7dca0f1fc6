#pragma once
// What object physics, line of sight, ray casts and path search need of the
// map: the definition of the node in a cell. The map supplies one; tests use
// a small grid of their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/vec.h"

namespace vk {

class NodeQuery {
public:
  virtual ~NodeQuery() = default;
  // The definition of the node at `p`, or nullptr where the map block is not
  // loaded (such cells count as solid for movement and as blocking for sight).
  virtual const ItemDef* node_def_at(const Pos& p) const = 0;
  // A value that moves whenever a node in the box of cells (corners
  // included) may have changed, so that what was worked out from those cells
  // can be kept while it stays the same; nullopt when not known.
  virtual std::optional<uint64_t> cell_stamp(const Pos&, const Pos&) const { return std::nullopt; }
};

// A NodeQuery over functions, for wiring the map without a class.
class FunctionNodeQuery : public NodeQuery {
public:
  using Fn = std::function<const ItemDef*(const Pos&)>;
  using StampFn = std::function<std::optional<uint64_t>(const Pos&, const Pos&)>;
  explicit FunctionNodeQuery(Fn fn, StampFn stamp = nullptr) : fn_(std::move(fn)), stamp_(std::move(stamp)) {}
  const ItemDef* node_def_at(const Pos& p) const override { return fn_ ? fn_(p) : nullptr; }
  std::optional<uint64_t> cell_stamp(const Pos& a, const Pos& b) const override {
    return stamp_ ? stamp_(a, b) : std::nullopt;
  }

private:
  Fn fn_;
  StampFn stamp_;
};

// Boxes in world coordinates.
struct WorldBox {
  Vec3d min, max;
};

// The collision boxes of a walkable node at `p` in world coordinates (none
// for non-walkable nodes). An unloaded cell (def nullptr) is one full box.
// Regular nodes fill their cell; "fixed", "leveled" and "connected" shapes
// use their fixed boxes; a node box drawing without its own collision shape
// collides with its node box. Wall-mounted shapes use their floor boxes,
// as the parameter that turns them is not known here.
void collision_boxes(const ItemDef* def, const Pos& p, std::vector<WorldBox>& out);
// The selection boxes of a pointable node, same rules over the selection shape.
void selection_boxes(const ItemDef& def, const Pos& p, std::vector<WorldBox>& out);

} // namespace vk
