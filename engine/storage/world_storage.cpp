#include "engine/storage/world_storage.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/storage/world_tables.h"

namespace vk {

WorldStorage::WorldStorage(const std::string& path, ItemRegistry& items, Log& log) : log_(log), db_(path) {
  check_world_tables(db_);
  // A new database gets its tables in one transaction, so that a first start
  // cut short leaves all of them or none.
  db_.exec("BEGIN");
  db_.exec("CREATE TABLE IF NOT EXISTS mod_storage (module TEXT NOT NULL, key TEXT NOT NULL,"
           " value BLOB NOT NULL, PRIMARY KEY (module, key))");
  blocks_ = std::make_unique<SqliteBlockStore>(db_, items, log);
  records_ = std::make_unique<RecordTable>(db_);
  db_.exec("COMMIT");
  mod_read_ = std::make_unique<Statement>(db_.handle(), "SELECT key, value FROM mod_storage WHERE module = ?1");
  mod_put_ = std::make_unique<Statement>(
      db_.handle(), "INSERT OR REPLACE INTO mod_storage (module, key, value) VALUES (?1, ?2, ?3)");
  mod_erase_ = std::make_unique<Statement>(db_.handle(), "DELETE FROM mod_storage WHERE module = ?1 AND key = ?2");
  blocks_->set_round_companion([this] { write_changes(); }, [this] { clear_changes(); });
}

// Statements go before the connection closes.
WorldStorage::~WorldStorage() {
  mod_read_.reset();
  mod_put_.reset();
  mod_erase_.reset();
  records_.reset();
  blocks_.reset();
}

ModStorage& WorldStorage::mod_storage(const std::string& module) {
  if (auto it = mods_.find(module); it != mods_.end()) return it->second;
  std::map<std::string, std::string> stored;
  try {
    mod_read_->bind_text(1, module);
    while (mod_read_->step()) stored[mod_read_->column_text(0)] = std::string(mod_read_->column_blob(1));
    mod_read_->reset();
  } catch (const DatabaseError& e) {
    log_.error("Cannot read module storage of " + module + ": " + e.what());
  }
  return mods_.emplace(module, ModStorage(std::move(stored))).first->second;
}

bool WorldStorage::changed() const {
  if (records_->changed()) return true;
  for (const auto& [module, storage] : mods_)
    if (!storage.changes().empty()) return true;
  return false;
}

void WorldStorage::write_changes() {
  for (auto& [module, storage] : mods_)
    for (const auto& [key, value] : storage.changes()) {
      if (value) mod_put_->bind_text(1, module).bind_text(2, key).bind_blob(3, *value).run();
      else mod_erase_->bind_text(1, module).bind_text(2, key).run();
    }
  records_->write_changes();
}

void WorldStorage::clear_changes() {
  for (auto& [module, storage] : mods_) storage.clear_changes();
  records_->clear_changes();
}

void WorldStorage::flush() {
  if (!changed()) return;
  {
    Transaction tx(db_);
    write_changes();
    tx.commit();
  }
  clear_changes();
}

std::string map_database_path(const std::string& world_dir) {
  return world_dir.empty() ? ":memory:" : join_path(world_dir, "map.sqlite");
}

} // namespace vk
