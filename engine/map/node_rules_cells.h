#pragma once
// The cells of a map block that periodic rules act on, kept between passes:
// a pass over a block that did not change since reads them from here instead
// of walking its 4096 cells.
#include <cstdint>
#include <vector>

#include "engine/content/node.h"
#include "engine/map/map_block.h"

namespace vk {

// Consecutive cells (in cell index order) that hold one content.
struct CellRun {
  uint16_t first = 0;
  uint16_t length = 0;
  content_t content = CONTENT_AIR;
};

class RuleCells {
public:
  // Whether the runs describe the block as it stands, for the rule tables
  // of this generation.
  bool current(const MapBlock& block, uint64_t tables) const {
    return built_ && changes_ == block.summary.changes() && tables_ == tables;
  }
  // Finds the cells holding a content marked in `acted_on` (a table over
  // every content number), in index order.
  void build(const MapBlock& block, const uint8_t* acted_on, uint64_t tables);
  const std::vector<CellRun>& runs() const { return runs_; }
  // Drops the runs (the block at this place was replaced).
  void forget() { built_ = false; }

private:
  std::vector<CellRun> runs_;
  uint64_t changes_ = 0, tables_ = 0;
  bool built_ = false;
};

} // namespace vk
