#pragma once
// The map database: one compressed blob per map block, keyed by the hash of
// the block position. Blocks that cannot be decoded are moved, with the
// reason, to a table of bad blocks, and the map goes on without them.
// A block found missing is remembered until it is saved, so the map asking
// again for land that was never generated costs no query.
#include <functional>
#include <memory>
#include <unordered_set>

#include "engine/map/block_store.h"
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

  std::optional<MapBlock> load(const Pos& blockpos) override;
  bool save(const std::vector<const MapBlock*>& blocks) override { return write(blocks, true); }
  bool save_alone(const std::vector<const MapBlock*>& blocks) override { return write(blocks, false); }
  std::string last_error() const override { return last_error_; }
  // What else goes into the transaction of every block write (the module
  // storage and records of the same round), and what to do once it is
  // committed, so that the map and the players agree after a crash.
  void set_round_companion(std::function<void()> write, std::function<void()> committed) {
    companion_write_ = std::move(write);
    companion_committed_ = std::move(committed);
  }
  std::optional<std::string> get_world_value(const std::string& key) override;
  void set_world_value(const std::string& key, const std::string& value) override;

  // Stores a blob as it is, for tools and tests that need a given row.
  void put_raw(const Pos& blockpos, std::string_view blob);
  std::vector<BadBlock> bad_blocks();
  int64_t block_count();

private:
  bool write(const std::vector<const MapBlock*>& blocks, bool with_companion);
  void set_aside(const Pos& blockpos, std::string_view blob, const std::string& reason);

  Database& db_;
  ItemRegistry& items_;
  Log& log_;
  Compressor zstd_;
  Statement read_, write_, erase_, add_bad_, world_get_, world_set_;
  std::function<void()> companion_write_, companion_committed_;
  std::string last_error_;
  std::unordered_set<Pos, PosHasher> missing_;
};

} // namespace vk
