/*
 * Holds copies of blocks and world values in maps, so a later change to a live block reaches the
 * store only with the next save.
 */
#include "engine/map/memory_block_store.h"

namespace vk {

std::optional<MapBlock> MemoryBlockStore::load(const Pos& blockpos) {
  auto it = blocks_.find(blockpos);
  if (it == blocks_.end()) return std::nullopt;
  return it->second;
}

bool MemoryBlockStore::save(const std::vector<const MapBlock*>& blocks) {
  for (const MapBlock* b : blocks) {
    MapBlock& stored = blocks_.insert_or_assign(b->blockpos, *b).first->second;
    // Clears the flag on the stored copy alone; the caller's block is const and keeps its own.
    stored.modified = false;
  }
  ++save_rounds_;
  return true;
}

std::optional<std::string> MemoryBlockStore::get_world_value(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryBlockStore::set_world_value(const std::string& key, const std::string& value) { values_[key] = value; }

} // namespace vk
