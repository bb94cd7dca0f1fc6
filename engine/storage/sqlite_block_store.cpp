/*
 * Stores map blocks in SQLite, reading on the caller's connection and leaving block saves to a
 * writer thread. A save hands copies to the writer and gets a number back; taking or awaiting that
 * number's outcome runs finish, which clears the bookkeeping. Meanwhile load answers from the
 * copies handed over, then from the set of positions known to be missing, and only then from the
 * table. That bookkeeping has no lock of its own, so the calls that touch it belong on one thread.
 */
#include "engine/storage/sqlite_block_store.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/storage/block_codec.h"

namespace vk {

namespace {

// Passes the database through so that the tables exist before the constructor prepares its
// statements; db_ is declared ahead of them and is therefore initialized first.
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
      world_set_(db.handle(), "INSERT OR REPLACE INTO world (key, value) VALUES (?1, ?2)"),
      writer_(std::make_unique<BlockWriter>(db)) {}

// Stops the writer while the other members are still alive.
SqliteBlockStore::~SqliteBlockStore() { writer_.reset(); }

std::optional<MapBlock> SqliteBlockStore::load(const Pos& blockpos) {
  // The row on disk may be older than this copy or not there yet, so the copy has to win over both
  // the table and missing_.
  if (auto it = handed_blocks_.find(blockpos); it != handed_blocks_.end()) {
    MapBlock b = *it->second.first;
    b.modified = false;
    return b;
  }
  if (missing_.count(blockpos)) return std::nullopt;
  std::string blob;
  try {
    read_.bind(1, hash_pos(blockpos));
    bool found = read_.step();
    // Copied out because the view into the row ends with the reset.
    if (found) blob = read_.column_blob(0);
    read_.reset();
    if (!found) {
      missing_.insert(blockpos);
      return std::nullopt;
    }
  } catch (const DatabaseError& e) {
    // The position is not added to missing_: a failed read does not prove the block absent, and
    // the next load tries again.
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

// Copying the blob and deleting its row share one transaction, so a failure between the two cannot
// lose the blob or leave it in both tables.
void SqliteBlockStore::set_aside(const Pos& blockpos, std::string_view blob, const std::string& reason) {
  log_.error("Map block " + pos_to_string(blockpos) + " cannot be read (" + reason + "); moved to bad_blocks");
  std::lock_guard lock(db_.write_lock());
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

uint64_t SqliteBlockStore::submit(std::vector<BlockCopy> blocks, bool alone) {
  // The name table is rebuilt only when the number of registered contents has changed. Writes
  // already queued share ownership of the table they were given, so replacing names_ does not
  // disturb them.
  if (!names_ || names_->size() != items_.content_count()) names_ = std::make_shared<const NodeNames>(node_names(items_));
  Handed handed;
  BlockWriter::Write write{std::move(blocks), names_, nullptr};
  // The companion is taken now, on the caller's thread, so its data belongs to the same moment as
  // the blocks. A write that is alone leaves it for a later one.
  if (!alone && take_companion_) {
    Companion c = take_companion_();
    write.along = std::move(c.write);
    handed.done = std::move(c.done);
  }
  handed.blocks.reserve(write.blocks.size());
  for (const BlockCopy& b : write.blocks) handed.blocks.push_back(b->blockpos);
  // Copies the shared pointers, not the blocks. They are needed after write has been moved away,
  // since the id to book them under is known only once the writer has accepted it.
  std::vector<BlockCopy> copies = write.blocks;
  uint64_t id = writer_->add(std::move(write));
  for (BlockCopy& b : copies) {
    // Read before the pointer is moved into the map on the next line.
    const Pos bp = b->blockpos;
    handed_blocks_[bp] = {std::move(b), id};
  }
  handed_[id] = std::move(handed);
  return id;
}

// Has no entry in handed_, so finish passes its outcome through without logging it or clearing
// anything.
uint64_t SqliteBlockStore::submit_task(std::function<void(Database&)> task) {
  BlockWriter::Write write;
  write.then = std::move(task);
  return writer_->add(std::move(write));
}

std::optional<WriteOutcome> SqliteBlockStore::take_outcome(uint64_t write) {
  auto outcome = writer_->take(write);
  if (!outcome) return std::nullopt;
  return finish(write, std::move(*outcome));
}

WriteOutcome SqliteBlockStore::wait_for(uint64_t write) { return finish(write, writer_->wait(write)); }

WriteOutcome SqliteBlockStore::finish(uint64_t write, WriteOutcome outcome) {
  auto it = handed_.find(write);
  if (it == handed_.end()) return outcome;
  Handed handed = std::move(it->second);
  handed_.erase(it);
  // A block may have been handed over again since. If write 4 and then write 5 carry it, the
  // outcome of 4 finds 5 booked and leaves the copy; only the outcome of 5 drops it.
  for (const Pos& bp : handed.blocks) {
    if (auto h = handed_blocks_.find(bp); h != handed_blocks_.end() && h->second.second == write)
      handed_blocks_.erase(h);
    // Only a committed write proves that the row exists; after a failure the position stays marked
    // as missing if it was.
    if (outcome.ok) missing_.erase(bp);
  }
  if (!outcome.ok && (!handed.blocks.empty() || handed.done)) log_.error("Saving map blocks failed: " + outcome.error);
  if (handed.done) handed.done(outcome.ok);
  return outcome;
}

bool SqliteBlockStore::write_now(const std::vector<const MapBlock*>& blocks, bool alone) {
  // Nothing is submitted for an empty list, so a round companion is not taken either.
  if (blocks.empty()) return true;
  std::vector<BlockCopy> copies;
  copies.reserve(blocks.size());
  // Full copies, so the caller's blocks can change while the writer works.
  for (const MapBlock* b : blocks) copies.push_back(std::make_shared<const MapBlock>(*b));
  return wait_for(submit(std::move(copies), alone)).ok;
}

std::optional<std::string> SqliteBlockStore::get_world_value(const std::string& key) {
  world_get_.bind_text(1, key);
  std::optional<std::string> value;
  if (world_get_.step()) value = world_get_.column_text(0);
  world_get_.reset();
  return value;
}

void SqliteBlockStore::set_world_value(const std::string& key, const std::string& value) {
  std::lock_guard lock(db_.write_lock());
  try {
    world_set_.bind_text(1, key).bind_text(2, value).run();
  } catch (const DatabaseError& e) {
    // A failed step skips the reset inside run, so the bindings are cleared here before the
    // statement is used again.
    world_set_.reset();
    log_.error("Cannot store world value " + key + ": " + e.what());
  }
}

void SqliteBlockStore::put_raw(const Pos& blockpos, std::string_view blob) {
  std::lock_guard lock(db_.write_lock());
  write_.bind(1, hash_pos(blockpos)).bind_blob(2, blob).run();
  // Without this a position once found absent would keep loading as nothing despite its new row.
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
