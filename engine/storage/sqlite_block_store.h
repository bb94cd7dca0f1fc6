#pragma once
// The map database: one compressed blob per map block, keyed by the hash of
// the block position. Blocks that cannot be decoded are moved, with the
// reason, to a table of bad blocks, and the map goes on without them.
// A block found missing is remembered until it is saved, so the map asking
// again for land that was never generated costs no query.
// Writes handed over are done by the store's writer thread (block_writer.h);
// until one is done, the blocks it holds load from its copies.
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/map/block_store.h"
#include "engine/storage/block_writer.h"
#include "engine/storage/compress.h"
#include "engine/storage/sqlite_db.h"

namespace vk {

class ItemRegistry;
class Log;

struct BadBlock {
  Pos blockpos;
  std::string reason;
  std::string data; // the stored blob, unchanged
};

class SqliteBlockStore : public BlockStore {
public:
  // Creates the tables when missing. `db` must outlive the store.
  SqliteBlockStore(Database& db, ItemRegistry& items, Log& log);
  // Finishes the writes handed over.
  ~SqliteBlockStore() override;

  std::optional<MapBlock> load(const Pos& blockpos) override;
  // Both write and wait for the writer thread to commit.
  bool save(const std::vector<const MapBlock*>& blocks) override { return write_now(blocks, false); }
  bool save_alone(const std::vector<const MapBlock*>& blocks) override { return write_now(blocks, true); }
  uint64_t submit(std::vector<BlockCopy> blocks, bool alone) override;
  std::optional<WriteOutcome> take_outcome(uint64_t write) override;
  WriteOutcome wait_for(uint64_t write) override;
  // Hands over other work (a file of the round), done by the writer thread
  // in order with the writes, outside any transaction on its connection;
  // fails by throwing.
  uint64_t submit_task(std::function<void(Database&)> task);

  // What else goes into the transaction of every write that is not alone
  // (the module storage and records of the same round), so that the map and
  // the players agree after a crash: taken when the write is handed over,
  // written on the writer's connection, told whether it was committed when
  // the write's outcome is taken.
  struct Companion {
    std::function<void(Database&)> write;
    std::function<void(bool committed)> done;
  };
  void set_round_companion(std::function<Companion()> take) { take_companion_ = std::move(take); }
  std::optional<std::string> get_world_value(const std::string& key) override;
  void set_world_value(const std::string& key, const std::string& value) override;

  // Stores a blob as it is, for tools and tests that need a given row.
  void put_raw(const Pos& blockpos, std::string_view blob);
  std::vector<BadBlock> bad_blocks();
  int64_t block_count();

private:
  bool write_now(const std::vector<const MapBlock*>& blocks, bool alone);
  // Books a write's outcome on the caller's thread.
  WriteOutcome finish(uint64_t write, WriteOutcome outcome);
  void set_aside(const Pos& blockpos, std::string_view blob, const std::string& reason);

  struct Handed {
    std::vector<Pos> blocks;
    std::function<void(bool)> done;
  };

  Database& db_;
  ItemRegistry& items_;
  Log& log_;
  Compressor zstd_;
  Statement read_, write_, erase_, add_bad_, world_get_, world_set_;
  std::function<Companion()> take_companion_;
  std::unordered_set<Pos, PosHasher> missing_;
  std::shared_ptr<const NodeNames> names_;
  // The newest copy handed over of each block whose write is not done, and that write.
  std::unordered_map<Pos, std::pair<BlockCopy, uint64_t>, PosHasher> handed_blocks_;
  std::map<uint64_t, Handed> handed_;
  std::unique_ptr<BlockWriter> writer_; // last: its thread stops first
};

} // namespace vk
