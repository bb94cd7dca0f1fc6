#pragma once
// Where map blocks live between loads: the world's database, or memory for
// worlds that are not written anywhere.
#include <optional>
#include <string>
#include <vector>

#include "engine/map/map_block.h"

namespace vk {

class BlockStore {
public:
  virtual ~BlockStore() = default;
  // The stored block, or nullopt when none is stored (a block that cannot be
  // decoded is set aside by the store and also answers nullopt).
  virtual std::optional<MapBlock> load(const Pos& blockpos) = 0;
  // Writes all the blocks in one transaction: after a crash either every
  // block of the round is stored or none is.
  virtual bool save(const std::vector<const MapBlock*>& blocks) = 0;
  // Writes blocks that rely on no other record (blocks untouched since their
  // generation) in a transaction of their own, without what a round writes
  // along with the map.
  virtual bool save_alone(const std::vector<const MapBlock*>& blocks) { return save(blocks); }
  // Why the latest save failed, for the round's result.
  virtual std::string last_error() const { return "the store refused the write"; }
  // Small records of the world itself (which load rules exist and since when).
  virtual std::optional<std::string> get_world_value(const std::string& key) = 0;
  virtual void set_world_value(const std::string& key, const std::string& value) = 0;
};

} // namespace vk
