#pragma once
// Where map blocks live between loads: the world's database, or memory for
// worlds that are not written anywhere.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/map/map_block.h"

namespace vk {

// A copy of a block as it was when a write was handed over; the world goes
// on changing its own block meanwhile.
using BlockCopy = std::shared_ptr<const MapBlock>;

// How a write handed over with `submit` ended.
struct WriteOutcome {
  bool ok = true;
  std::string error; // why it failed
};

class BlockStore {
public:
  virtual ~BlockStore() = default;
  // The stored block, or nullopt when none is stored (a block that cannot be
  // decoded is set aside by the store and also answers nullopt). A block
  // whose write was handed over and is not done yet is answered as written.
  virtual std::optional<MapBlock> load(const Pos& blockpos) = 0;
  // Writes all the blocks in one transaction: after a crash either every
  // block of the round is stored or none is.
  virtual bool save(const std::vector<const MapBlock*>& blocks) = 0;
  // Writes blocks that rely on no other record (blocks untouched since their
  // generation) in a transaction of their own, without what a round writes
  // along with the map.
  virtual bool save_alone(const std::vector<const MapBlock*>& blocks) { return save(blocks); }

  // Hands over a write of block copies (as `save`, or as `save_alone` when
  // `alone`) and answers its number. A store that writes on a thread of its
  // own answers at once and does the writes in the order handed over; this
  // one writes before it answers.
  virtual uint64_t submit(std::vector<BlockCopy> blocks, bool alone);
  // The outcome of a write once it is done, taken once (nullopt while it runs).
  virtual std::optional<WriteOutcome> take_outcome(uint64_t write);
  // Waits until the write is done and takes its outcome.
  virtual WriteOutcome wait_for(uint64_t write);

  // Small records of the world itself (which load rules exist and since when).
  virtual std::optional<std::string> get_world_value(const std::string& key) = 0;
  virtual void set_world_value(const std::string& key, const std::string& value) = 0;

private:
  uint64_t next_write_ = 0;
  std::map<uint64_t, WriteOutcome> outcomes_;
};

} // namespace vk
