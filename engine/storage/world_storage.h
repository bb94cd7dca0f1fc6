#pragma once
// The world database and everything kept in it: the map blocks, module
// storage and the record table (player records among them). Module storage
// and records go into the transaction of the round's block write, or into
// one of their own by flush() when no block changed; the store's writer
// thread writes them from a copy taken when the write is handed over.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/mod_storage.h"
#include "engine/storage/record_table.h"
#include "engine/storage/sqlite_block_store.h"
#include "engine/storage/sqlite_db.h"

namespace vk {

class ItemRegistry;
class Log;

class WorldStorage {
public:
  // `path` is the database file, or ":memory:" for a world kept in memory.
  WorldStorage(const std::string& path, ItemRegistry& items, Log& log);
  ~WorldStorage();

  SqliteBlockStore& blocks() { return *blocks_; }
  RecordTable& records() { return *records_; }
  // The module's storage, read from the database on first use.
  ModStorage& mod_storage(const std::string& module);
  // Writes the module storage and records changed since the last write
  // handed over in one transaction. With `wait`, answers once that is
  // committed (and once earlier writes are); otherwise leaves it to the
  // writer thread. On failure the changes are kept for the next round and
  // DatabaseError says why.
  void flush(bool wait = true);
  Database& database() { return db_; }

private:
  uint64_t edits() const;
  SqliteBlockStore::Companion take_changes();


  Log& log_;
  Database db_;
  std::unique_ptr<SqliteBlockStore> blocks_;
  std::unique_ptr<RecordTable> records_;
  std::map<std::string, ModStorage> mods_;
  std::unique_ptr<Statement> mod_read_;
  // The edits counted when the latest changes were handed over (none: a
  // write of them failed, so they are due again).
  std::optional<uint64_t> edits_handed_ = 0;
  std::optional<uint64_t> flush_in_flight_;
};

// The map database file of a world folder.
std::string map_database_path(const std::string& world_dir);

} // namespace vk
