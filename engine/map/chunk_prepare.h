#pragma once
// Work on a computed chunk that needs nothing of the map, done on the worker
// so that the merge on the step's thread stays short.
#include <vector>

#include "engine/map/chunk_generator.h"
#include "engine/map/light_props.h"

namespace vk {

// Fills `chunk.blocks` from the buffer (content the table does not know is
// air), lit as if the chunk stood alone under open sky: the sun from its top
// face and the light of its sources, spread inside the chunk. Also fills
// `chunk.reached`, and with liquid kinds given `chunk.liquid_cells`.
void prepare_chunk_blocks(GeneratedChunk& chunk, SharedLightTable table, SharedLiquidKinds liquid_kinds);

// The blocks around the chunk (its overlap) that the generator wrote into.
std::vector<Pos> blocks_reached(const GeneratedChunk& chunk);

// Where a block of the chunk sits in `GeneratedChunk::blocks`: by z, then y
// from the top, then x, the order in which the merge adds them to the map.
size_t prepared_block_index(const Pos& offset);

} // namespace vk
