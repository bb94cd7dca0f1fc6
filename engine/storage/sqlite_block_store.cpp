#include "engine/storage/sqlite_block_store.h"

#include "engine/core/log.h"
#include "engine/storage/block_codec.h"

namespace vk {

namespace {

Database& with_tables(Database& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS blocks (pos INTEGER PRIMARY KEY, data BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS bad_blocks (id INTEGER PRIMARY KEY AUTOINCREMENT, pos INTEGER NOT NULL,"
      " reason TEXT NOT NULL, data BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS world (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
  return db;
}

} // namespace

SqliteBlockStore::SqliteBlockStore(Database& db, ItemRegistry& items, Log& log)
    : db_(with_tables(db)), items_(items), log_(log),
      read_(db.handle(), "SELECT data FROM blocks WHERE pos = ?1"),
      write_(db.handle(), "INSERT OR REPLACE INTO blocks (pos, data) VALUES (?1, ?2)"),
      erase_(db.handle(), "DELETE FROM blocks WHERE pos = ?1"),
      add_bad_(db.handle(), "INSERT INTO bad_blocks (pos, reason, data) VALUES (?1, ?2, ?3)"),
      world_get_(db.handle(), "SELECT value FROM world WHERE key = ?1"),
      world_set_(db.handle(), "INSERT OR REPLACE INTO world (key, value) VALUES (?1, ?2)") {}

std::optional<MapBlock> SqliteBlockStore::load(const Pos& blockpos) {
  if (missing_.count(blockpos)) return std::nullopt;
  std::string blob;
  try {
    read_.bind(1, hash_pos(blockpos));
    bool found = read_.step();
    if (found) blob = read_.column_blob(0);
    read_.reset();
    if (!found) {
      missing_.insert(blockpos);
      return std::nullopt;
    }
  } catch (const DatabaseError& e) {
    log_.error("Cannot read map block " + pos_to_string(blockpos) + ": " + e.what());
    return std::nullopt;
  }
  DecodedBlock decoded = decode_block(blob, blockpos, items_, zstd_);
  if (!decoded.block) {
    set_aside(blockpos, blob, decoded.error);
    return std::nullopt;
  }
  decoded.block->modified = false;
  return std::move(decoded.block);
}

void SqliteBlockStore::set_aside(const Pos& blockpos, std::string_view blob, const std::string& reason) {
  log_.error("Map block " + pos_to_string(blockpos) + " cannot be read (" + reason + "); moved to bad_blocks");
  try {
    Transaction tx(db_);
    add_bad_.bind(1, hash_pos(blockpos)).bind_text(2, reason).bind_blob(3, blob).run();
    erase_.bind(1, hash_pos(blockpos)).run();
    tx.commit();
  } catch (const DatabaseError& e) {
    // The row stays where it was; it is refused again at the next load.
    add_bad_.reset();
    erase_.reset();
    log_.error("Cannot move map block " + pos_to_string(blockpos) + " to bad_blocks: " + e.what());
  }
}

bool SqliteBlockStore::save(const std::vector<const MapBlock*>& blocks) {
  if (blocks.empty()) return true;
  try {
    // Encode before the transaction so it stays as short as possible.
    std::vector<std::pair<int64_t, std::string>> rows;
    rows.reserve(blocks.size());
    for (const MapBlock* b : blocks) rows.emplace_back(hash_pos(b->blockpos), encode_block(*b, items_, zstd_));
    Transaction tx(db_);
    for (const auto& [key, blob] : rows) write_.bind(1, key).bind_blob(2, blob).run();
    if (companion_write_) companion_write_();
    tx.commit();
    for (const MapBlock* b : blocks) missing_.erase(b->blockpos);
  } catch (const std::exception& e) {
    write_.reset();
    last_error_ = e.what();
    log_.error(std::string("Saving map blocks failed: ") + e.what());
    return false;
  }
  if (companion_committed_) companion_committed_();
  return true;
}

std::optional<std::string> SqliteBlockStore::get_world_value(const std::string& key) {
  world_get_.bind_text(1, key);
  std::optional<std::string> value;
  if (world_get_.step()) value = world_get_.column_text(0);
  world_get_.reset();
  return value;
}

void SqliteBlockStore::set_world_value(const std::string& key, const std::string& value) {
  try {
    world_set_.bind_text(1, key).bind_text(2, value).run();
  } catch (const DatabaseError& e) {
    world_set_.reset();
    log_.error("Cannot store world value " + key + ": " + e.what());
  }
}

void SqliteBlockStore::put_raw(const Pos& blockpos, std::string_view blob) {
  write_.bind(1, hash_pos(blockpos)).bind_blob(2, blob).run();
  missing_.erase(blockpos);
}

std::vector<BadBlock> SqliteBlockStore::bad_blocks() {
  Statement q(db_.handle(), "SELECT pos, reason, data FROM bad_blocks ORDER BY id");
  std::vector<BadBlock> out;
  while (q.step()) out.push_back({unhash_pos(q.column_int(0)), q.column_text(1), std::string(q.column_blob(2))});
  return out;
}

int64_t SqliteBlockStore::block_count() {
  Statement q(db_.handle(), "SELECT COUNT(*) FROM blocks");
  return q.step() ? q.column_int(0) : 0;
}

} // namespace vk
