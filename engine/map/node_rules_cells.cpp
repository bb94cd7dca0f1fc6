/*
 * Finds the cells of a map block whose content the table marks and joins neighbours of equal
 * content into runs, stamped with the block's change count and the table generation so that a
 * later pass can tell whether they still hold.
 */
#include "engine/map/node_rules_cells.h"

#include "engine/map/cell_scan.h"

namespace vk {

void RuleCells::build(const MapBlock& block, const uint8_t* acted_on, uint64_t tables) {
  // The summary names the contents held: few of them are found by
  // comparing, many through the table.
  content_t held[kScanCompareMax];
  int wanted = 0;
  bool many = false;
  for (const auto& e : block.summary.entries()) {
    if (!acted_on[e.content]) continue;
    // One more content is wanted than `held` has room for, so the scan goes through the table and
    // `held` is not used.
    if (wanted == kScanCompareMax) {
      many = true;
      break;
    }
    held[wanted++] = e.content;
  }
  const content_t* content = block.content.data();
  uint16_t cells[MAP_BLOCKVOLUME];
  const int count = wanted == 0 ? 0
                    : many      ? cells_marked(content, acted_on, cells)
                                : cells_holding(content, held, wanted, cells);
  runs_.clear();
  for (int k = 0; k < count; ++k) {
    const uint16_t i = cells[k];
    CellRun* last = runs_.empty() ? nullptr : &runs_.back();
    // Cells 5, 6 and 7 of one content become the run {5, 3}; a gap or another content starts a new
    // one.
    if (last && last->first + last->length == i && last->content == content[i])
      ++last->length;
    else
      runs_.push_back({i, 1, content[i]});
  }
  changes_ = block.summary.changes();
  tables_ = tables;
  built_ = true;
}

} // namespace vk
