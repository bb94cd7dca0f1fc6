#pragma once
// A map block as a stored blob and back. Cells are stored by node name
// through a per-block name table, because content numbers differ between
// runs. The blob is zstd-compressed; decoding checks every length, count and
// index and answers a reason instead of a block when anything is wrong.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map/map_block.h"

namespace vk {

class ItemRegistry;
class Compressor;

// Version 2 added the live object list, version 3 the queued liquid cells;
// older blobs still load.
constexpr uint8_t BLOCK_FORMAT_VERSION = 3;

std::string encode_block(const MapBlock& block, const ItemRegistry& items, Compressor& zstd);

// The node names by content number, as the registry has them now: blocks are
// encoded with such a copy away from the thread that registers nodes.
using NodeNames = std::vector<std::string>;
NodeNames node_names(const ItemRegistry& items);
std::string encode_block(const MapBlock& block, const NodeNames& names, Compressor& zstd);

struct DecodedBlock {
  std::optional<MapBlock> block;
  std::string error; // why the blob was refused, when `block` is empty
};

// Names no module registers get placeholder content numbers from `items`, so
// they are saved back unchanged. `expected_pos` is the position the blob was
// stored under; a blob claiming another position is refused.
DecodedBlock decode_block(std::string_view blob, const Pos& expected_pos, ItemRegistry& items, Compressor& zstd);

} // namespace vk
