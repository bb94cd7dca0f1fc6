#pragma once
// The writing thread of the map database: each write handed over is encoded
// and compressed there, then stored with what goes along with it (module
// storage and records of a save round) in one transaction, on a connection of
// its own, so that the game thread neither encodes nor waits for the disk.
// Writes are done in the order handed over.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/map/block_store.h"
#include "engine/storage/block_codec.h"
#include "engine/storage/compress.h"
#include "engine/storage/sqlite_db.h"

namespace vk {

class BlockWriter {
public:
  struct Write {
    std::vector<BlockCopy> blocks;
    std::shared_ptr<const NodeNames> names;
    // Runs inside the transaction, after the blocks, on the writer's connection.
    std::function<void(Database&)> along;
    // Runs after the transaction, or alone when there are neither blocks nor
    // `along` (a file of the round); fails the write by throwing.
    std::function<void(Database&)> then;
  };

  // Opens a connection of its own to the database file; a database in
  // memory is shared (under its write lock).
  explicit BlockWriter(Database& db);
  // Finishes every write handed over.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  uint64_t add(Write write);
  // The outcome once the write is done, taken once.
  std::optional<WriteOutcome> take(uint64_t id);
  WriteOutcome wait(uint64_t id);

private:
  void run();
  WriteOutcome perform(Write& write);
  void write_transaction(Write& write);

  std::unique_ptr<Database> own_;
  Database& db_;
  std::unique_ptr<Statement> put_;
  Compressor zstd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<uint64_t, Write>> queue_;
  std::map<uint64_t, WriteOutcome> done_;
  uint64_t next_id_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace vk
