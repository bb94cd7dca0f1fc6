/*
 * Gives stores a default hand-over: `submit` writes at once and files the outcome under a new
 * number, and taking the outcome removes it.
 */
#include "engine/map/block_store.h"

namespace vk {

uint64_t BlockStore::submit(std::vector<BlockCopy> blocks, bool alone) {
  std::vector<const MapBlock*> written;
  written.reserve(blocks.size());
  for (const BlockCopy& b : blocks) written.push_back(b.get());
  // An empty list counts as written without calling the store.
  bool ok = blocks.empty() || (alone ? save_alone(written) : save(written));
  uint64_t id = ++next_write_;
  outcomes_[id] = WriteOutcome{ok, ok ? "" : "the store refused the write"};
  return id;
}

std::optional<WriteOutcome> BlockStore::take_outcome(uint64_t write) {
  auto it = outcomes_.find(write);
  if (it == outcomes_.end()) return std::nullopt;
  WriteOutcome out = std::move(it->second);
  outcomes_.erase(it);
  return out;
}

// A number unknown or already taken answers the default outcome.
WriteOutcome BlockStore::wait_for(uint64_t write) { return take_outcome(write).value_or(WriteOutcome{}); }

} // namespace vk
