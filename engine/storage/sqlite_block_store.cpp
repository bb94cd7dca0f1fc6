#include "engine/storage/sqlite_block_store.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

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

// A round of many blocks (the first one after new land was generated) is
// encoded by a few threads: the blocks are only read while the game thread
// waits, and each thread compresses with its own context.
constexpr size_t encode_threads = 3;
constexpr size_t blocks_per_encode_thread = 64;

std::vector<std::string> encode_blocks(const std::vector<const MapBlock*>& blocks, const ItemRegistry& items,
                                       Compressor& own) {
  std::vector<std::string> blobs(blocks.size());
  auto encode_range = [&](size_t part, size_t parts, Compressor& zstd) {
    size_t from = blocks.size() * part / parts, to = blocks.size() * (part + 1) / parts;
    for (size_t i = from; i < to; ++i) blobs[i] = encode_block(*blocks[i], items, zstd);
  };
  size_t parts = std::clamp<size_t>(blocks.size() / blocks_per_encode_thread, 1, encode_threads);
  std::vector<std::exception_ptr> errors(parts);
  std::vector<std::thread> helpers;
  std::vector<size_t> left_to_us{0};
  for (size_t part = 1; part < parts; ++part) {
    try {
      helpers.emplace_back([&, part] {
        try {
          Compressor zstd;
          encode_range(part, parts, zstd);
        } catch (...) {
          errors[part] = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      left_to_us.push_back(part); // no thread to be had: encoded here
    }
  }
  for (size_t part : left_to_us) {
    try {
      encode_range(part, parts, own);
    } catch (...) {
      errors[part] = std::current_exception();
    }
  }
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  return blobs;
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

bool SqliteBlockStore::write(const std::vector<const MapBlock*>& blocks, bool with_companion) {
  if (blocks.empty()) return true;
  try {
    // Encode before the transaction so it stays as short as possible.
    std::vector<std::string> blobs = encode_blocks(blocks, items_, zstd_);
    Transaction tx(db_);
    for (size_t i = 0; i < blocks.size(); ++i) write_.bind(1, hash_pos(blocks[i]->blockpos)).bind_blob(2, blobs[i]).run();
    if (with_companion && companion_write_) companion_write_();
    tx.commit();
    for (const MapBlock* b : blocks) missing_.erase(b->blockpos);
  } catch (const std::exception& e) {
    write_.reset();
    last_error_ = e.what();
    log_.error(std::string("Saving map blocks failed: ") + e.what());
    return false;
  }
  if (with_companion && companion_committed_) companion_committed_();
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
