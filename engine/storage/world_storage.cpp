/*
 * Ties map blocks, module storage and records to one database so that a round is saved as a whole.
 * The block store calls take_changes when a write that is not alone is submitted; the copies made
 * there go to the writer thread, and the outcome comes back through the done callback. Edit
 * counters tell flush whether anything has changed since the last copy.
 */
#include "engine/storage/world_storage.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/storage/world_tables.h"

namespace vk {

WorldStorage::WorldStorage(const std::string& path, ItemRegistry& items, Log& log) : log_(log), db_(path) {
  // Must precede the creation below, which would fill in a lost table and hide the damage.
  check_world_tables(db_);
  // A new database gets its tables in one transaction, so that a first start
  // cut short leaves all of them or none.
  db_.exec("BEGIN");
  db_.exec("CREATE TABLE IF NOT EXISTS mod_storage (module TEXT NOT NULL, key TEXT NOT NULL,"
           " value BLOB NOT NULL, PRIMARY KEY (module, key))");
  records_ = std::make_unique<RecordTable>(db_);
  blocks_ = std::make_unique<SqliteBlockStore>(db_, items, log);
  db_.exec("COMMIT");
  mod_read_ = std::make_unique<Statement>(db_.handle(), "SELECT key, value FROM mod_storage WHERE module = ?1");
  blocks_->set_round_companion([this] { return take_changes(); });
}

// The writer thread finishes, then the statements go before the connection closes.
WorldStorage::~WorldStorage() {
  blocks_.reset();
  mod_read_.reset();
  records_.reset();
}

ModStorage& WorldStorage::mod_storage(const std::string& module) {
  // Later calls get the same object, and map elements do not move when others are added, so
  // references handed out earlier stay valid.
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

uint64_t WorldStorage::edits() const {
  uint64_t n = records_->edits();
  for (const auto& [module, storage] : mods_) n += storage.edits();
  return n;
}

// Both callbacks share one constant snapshot. The writer thread reads only that, never the live
// storages, and done compares the same values with what is held by then.
SqliteBlockStore::Companion WorldStorage::take_changes() {
  std::map<std::string, ModStorage::Changes> mods;
  for (const auto& [module, storage] : mods_)
    if (!storage.changes().empty()) mods.emplace(module, storage.changes());
  auto records = std::make_shared<const RecordTable::Changes>(records_->changes());
  auto mod_changes = std::make_shared<const std::map<std::string, ModStorage::Changes>>(std::move(mods));
  // Counted together with the copy, so an edit made while the write is under way changes the sum
  // and is noticed.
  edits_handed_ = edits();
  SqliteBlockStore::Companion c;
  c.write = [records, mod_changes](Database& db) {
    if (!mod_changes->empty()) {
      Statement put(db.handle(), "INSERT OR REPLACE INTO mod_storage (module, key, value) VALUES (?1, ?2, ?3)");
      Statement erase(db.handle(), "DELETE FROM mod_storage WHERE module = ?1 AND key = ?2");
      for (const auto& [module, changes] : *mod_changes)
        for (const auto& [key, value] : changes) {
          if (value) put.bind_text(1, module).bind_text(2, key).bind_blob(3, *value).run();
          else erase.bind_text(1, module).bind_text(2, key).run();
        }
    }
    RecordTable::write(db, *records);
  };
  c.done = [this, records, mod_changes](bool committed) {
    if (!committed) {
      // An empty optional equals no number, so the next flush submits again even without a new
      // edit.
      edits_handed_.reset();
      return;
    }
    records_->committed(*records);
    for (const auto& [module, changes] : *mod_changes) mods_.at(module).committed(changes);
  };
  return c;
}

void WorldStorage::flush(bool wait) {
  if (flush_in_flight_) {
    // Taking the outcome is what runs the done callback, so the comparison below already knows
    // whether the earlier write succeeded.
    auto outcome = wait ? std::optional(blocks_->wait_for(*flush_in_flight_)) : blocks_->take_outcome(*flush_in_flight_);
    if (!outcome) return; // still being written; what changed meanwhile goes with the next round
    flush_in_flight_.reset();
  }
  // If the count was 7 at the last hand-over and is still 7, there is nothing to submit; at 9 a
  // new write goes out.
  if (edits_handed_ == edits()) return;
  // An empty block list that is not alone: the write exists to carry the companion.
  uint64_t write = blocks_->submit({}, false);
  if (!wait) {
    flush_in_flight_ = write;
    return;
  }
  WriteOutcome outcome = blocks_->wait_for(write);
  // The done callback has run by now and left the changes held, so a caller that catches this can
  // flush again.
  if (!outcome.ok) throw DatabaseError(outcome.error);
}

std::string map_database_path(const std::string& world_dir) {
  return world_dir.empty() ? ":memory:" : join_path(world_dir, "map.sqlite");
}

} // namespace vk
