#pragma once
// Finding the cells of a map block that hold certain contents: the first
// step of every node rule pass, run over each active block.
#include <cstdint>

#include "engine/content/node.h"
#include "engine/map/map_block.h"

namespace vk {

// The most contents the compare-based scan takes; more go through a table.
constexpr int kScanCompareMax = 4;

// Writes, in ascending order, the indices of the cells whose content is one
// of `wanted` (count at most kScanCompareMax); answers how many.
int cells_holding(const content_t* content, const content_t* wanted, int count, uint16_t* out);
// The same for the contents marked in `marked`, a table over every content number.
int cells_marked(const content_t* content, const uint8_t* marked, uint16_t* out);

} // namespace vk
