#pragma once
// Which cells of a block just added to the map need a liquid update: those
// queue_liquid_update would queue for the block's cells, less those whose
// update can change nothing. Worked out from the block and its 26 neighbours
// alone, so that a generation worker can do it for the blocks of its chunk
// and the map for blocks that joined others.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/map/map_block.h"

namespace vk {

struct ItemDef;

// What a cell's update can do, by content.
enum class LiquidKind : uint8_t { closed, open, source, flowing };
using LiquidKinds = std::vector<LiquidKind>;
using SharedLiquidKinds = std::shared_ptr<const LiquidKinds>;
LiquidKind liquid_kind_of(const ItemDef& def);

// Where a neighbour block sits in the `around` lists below: by z, then y,
// then x, each from -1 to 1; the block itself is at 13.
constexpr int around_slot(const Pos& offset) { return (offset.z + 1) * 9 + (offset.y + 1) * 3 + offset.x + 1; }

class BlockLiquidCells {
public:
  explicit BlockLiquidCells(const LiquidKinds& kinds);
  // Whether the block or one of its face neighbours holds liquid: only then
  // can its cells queue anything. Reads `around` at the block and its faces.
  bool touches_liquid(const MapBlock* const (&around)[27]) const;
  // Calls `enqueue` for the cells to queue, in the order queue_liquid_update
  // would queue them cell after cell (a cell may come more than once).
  // `around`: null where no block is loaded; such cells, and those outside
  // the world, are closed.
  void find(const MapBlock* const (&around)[27], const std::function<void(const Pos&)>& enqueue);

private:
  bool holds_liquid(const MapBlock& m) const;

  const LiquidKinds& kinds_;
  // The kinds of a block's cells and of three layers around it (as far as
  // the tests reach from a cell beside the block), read once per block.
  std::vector<LiquidKind> padded_;
  std::vector<bool> row_of_sources_; // by z, then y
  std::vector<bool> row_wet_;        // rows holding liquid, by z, then y
  // Whether a cell of the block or of the layer around it is still, asked
  // for up to seven times: each answer is kept (-1: not asked yet).
  std::vector<int8_t> known_still_;
};

} // namespace vk
