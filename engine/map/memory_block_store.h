#pragma once
// A block store kept in memory: the store of worlds that are not written to
// disk, and of tests that unload and reload blocks.
#include <map>
#include <unordered_map>

#include "engine/map/block_store.h"

namespace vk {

class MemoryBlockStore : public BlockStore {
public:
  std::optional<MapBlock> load(const Pos& blockpos) override;
  bool save(const std::vector<const MapBlock*>& blocks) override;
  std::optional<std::string> get_world_value(const std::string& key) override;
  void set_world_value(const std::string& key, const std::string& value) override;

  size_t stored_blocks() const { return blocks_.size(); }
  size_t save_rounds() const { return save_rounds_; }

private:
  std::unordered_map<Pos, MapBlock, PosHasher> blocks_;
  std::map<std::string, std::string> values_;
  size_t save_rounds_ = 0;
};

} // namespace vk
