/*
 * Keeps string records in an SQLite table behind a layer of held changes. Setting and removing
 * touch only the map in memory; reads look there first and then in the table. A save round copies
 * the held changes, passes them to the static write on whichever connection holds the transaction,
 * and hands the same copy to committed once that transaction is through. Until then the held
 * entries stay and hide the older rows.
 */
#include "engine/storage/record_table.h"

#include "engine/storage/sqlite_db.h"

namespace vk {

struct RecordTable::Statements {
  Statement get, put, erase, keys;
  explicit Statements(sqlite3* db)
      : get(db, "SELECT value FROM records WHERE ns = ?1 AND key = ?2"),
        put(db, "INSERT OR REPLACE INTO records (ns, key, value) VALUES (?1, ?2, ?3)"),
        erase(db, "DELETE FROM records WHERE ns = ?1 AND key = ?2"),
        keys(db, "SELECT key FROM records WHERE ns = ?1") {}
};

namespace {

// Returns its argument so that it can run inside the initializer of db_, before sql_ is built:
// SQLite refuses to prepare a statement on a table that does not exist.
Database& with_table(Database& db) {
  db.exec("CREATE TABLE IF NOT EXISTS records (ns TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
          " PRIMARY KEY (ns, key))");
  return db;
}

} // namespace

RecordTable::RecordTable(Database& db) : db_(with_table(db)), sql_(std::make_unique<Statements>(db.handle())) {}

RecordTable::~RecordTable() = default;

std::optional<std::string> RecordTable::get(const std::string& ns, const std::string& key) {
  // A held removal is found here too and answers nullopt, even though its row may still be in the
  // table.
  if (auto it = pending_.find({ns, key}); it != pending_.end()) return it->second;
  sql_->get.bind_text(1, ns).bind_text(2, key);
  std::optional<std::string> value;
  // The blob view dies at the reset below, so the value is copied first.
  if (sql_->get.step()) value = std::string(sql_->get.column_blob(0));
  sql_->get.reset();
  return value;
}

void RecordTable::set(const std::string& ns, const std::string& key, const std::string& value) {
  pending_[{ns, key}] = value;
  ++edits_;
}

void RecordTable::remove(const std::string& ns, const std::string& key) {
  pending_[{ns, key}] = std::nullopt;
  ++edits_;
}

// Lays the held changes over the stored keys. With a and b stored, b removed and c set but not yet
// written, the result is a and c. The ordered map does the sorting and keeps a key that is both
// stored and held from appearing twice.
std::vector<std::string> RecordTable::keys(const std::string& ns) {
  std::map<std::string, bool> present;
  sql_->keys.bind_text(1, ns);
  while (sql_->keys.step()) present[sql_->keys.column_text(0)] = true;
  sql_->keys.reset();
  for (const auto& [nk, value] : pending_)
    if (nk.first == ns) present[nk.second] = value.has_value();
  std::vector<std::string> out;
  for (const auto& [k, here] : present)
    if (here) out.push_back(k);
  return out;
}

void RecordTable::write(Database& db, const Changes& changes) {
  if (changes.empty()) return;
  // Prepared anew for each call, because a statement belongs to one connection and db may not be
  // the one this table reads from.
  Statements sql(db.handle());
  for (const auto& [nk, value] : changes) {
    if (value) sql.put.bind_text(1, nk.first).bind_text(2, nk.second).bind_blob(3, *value).run();
    else sql.erase.bind_text(1, nk.first).bind_text(2, nk.second).run();
  }
}

void RecordTable::committed(const Changes& written) {
  // An entry goes only if it still equals what was written. If "1" was handed over and the key was
  // set to "2" before the commit, "2" stays held for the next round.
  for (const auto& [nk, value] : written)
    if (auto it = pending_.find(nk); it != pending_.end() && it->second == value) pending_.erase(it);
}

} // namespace vk
