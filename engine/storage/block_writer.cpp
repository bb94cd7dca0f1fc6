/*
 * Queues writes and carries them out one at a time on a single thread, keeping each outcome in
 * done_ under its id until take() or wait() collects it. mutex_ guards the queue, the outcomes,
 * the id counter and the stop flag, and is released while a write is performed; changed_ signals
 * both new work and finished work. When no thread could be started, add() performs the write
 * before it returns, so outcomes are collected the same way.
 */
#include "engine/storage/block_writer.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace vk {

namespace {

// A write of many blocks (the first round after new land was generated) is
// encoded by a few threads, each compressing with its own context.
constexpr size_t encode_threads = 3;
constexpr size_t blocks_per_encode_thread = 64;

// Returns the blobs in the order of `blocks`. Each part fills its own index range of the presized
// vector, so the threads need no lock.
std::vector<std::string> encode_blocks(const std::vector<BlockCopy>& blocks, const NodeNames& names,
                                       Compressor& own) {
  std::vector<std::string> blobs(blocks.size());
  auto encode_range = [&](size_t part, size_t parts, Compressor& zstd) {
    size_t from = blocks.size() * part / parts, to = blocks.size() * (part + 1) / parts;
    for (size_t i = from; i < to; ++i) blobs[i] = encode_block(*blocks[i], names, zstd);
  };
  // Below 128 blocks there is one part and no helper; 192 or more give three. With 200 blocks the
  // parts are 0-65, 66-132 and 133-199, the first encoded on the calling thread.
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
  // The helpers use this function's locals by reference, so all are joined before any stored
  // exception is rethrown.
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  return blobs;
}

} // namespace

BlockWriter::BlockWriter(Database& db)
    : own_(db.in_memory() ? nullptr : std::make_unique<Database>(db.path())), db_(own_ ? *own_ : db) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: writes are done as they are handed over.
  }
}

BlockWriter::~BlockWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  put_.reset(); // before the connection closes
}

uint64_t BlockWriter::add(Write write) {
  std::unique_lock lock(mutex_);
  uint64_t id = ++next_id_;
  if (!thread_.joinable()) {
    lock.unlock();
    WriteOutcome outcome = perform(write);
    lock.lock();
    done_[id] = std::move(outcome);
    return id;
  }
  queue_.emplace_back(id, std::move(write));
  changed_.notify_all();
  return id;
}

std::optional<WriteOutcome> BlockWriter::take(uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = done_.find(id);
  if (it == done_.end()) return std::nullopt;
  WriteOutcome out = std::move(it->second);
  done_.erase(it);
  return out;
}

WriteOutcome BlockWriter::wait(uint64_t id) {
  std::unique_lock lock(mutex_);
  // An id beyond the last one handed out ends the wait at once, giving a failed outcome instead of
  // blocking.
  changed_.wait(lock, [&] { return done_.count(id) != 0 || id > next_id_; });
  auto it = done_.find(id);
  if (it == done_.end()) return WriteOutcome{false, "no such write"};
  WriteOutcome out = std::move(it->second);
  done_.erase(it);
  return out;
}

void BlockWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // The stop flag alone does not end the loop: what is still queued is performed first, which
    // lets the destructor finish every write.
    if (queue_.empty()) return; // stopping, every write done
    auto [id, write] = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    WriteOutcome outcome = perform(write);
    write = Write{}; // the copies go before the outcome is told
    lock.lock();
    done_[id] = std::move(outcome);
    changed_.notify_all();
  }
}

WriteOutcome BlockWriter::perform(Write& write) {
  try {
    if (!write.blocks.empty() || write.along) write_transaction(write);
    // Runs with the transaction already committed, so a throw here reports failure although the
    // blocks and records are stored.
    if (write.then) write.then(db_);
  } catch (const std::exception& e) {
    return WriteOutcome{false, e.what()};
  }
  return WriteOutcome{};
}

// `names` must be set when there are blocks. An exception from any step leaves before commit() is
// reached, and perform() turns it into a failed outcome.
void BlockWriter::write_transaction(Write& write) {
  // Encoded before the transaction so that it stays as short as possible.
  std::vector<std::string> blobs =
      write.blocks.empty() ? std::vector<std::string>{} : encode_blocks(write.blocks, *write.names, zstd_);
  std::lock_guard lock(db_.write_lock());
  if (!put_) put_ = std::make_unique<Statement>(db_.handle(), "INSERT OR REPLACE INTO blocks (pos, data) VALUES (?1, ?2)");
  Transaction tx(db_);
  try {
    for (size_t i = 0; i < blobs.size(); ++i) put_->bind(1, hash_pos(write.blocks[i]->blockpos)).bind_blob(2, blobs[i]).run();
  } catch (...) {
    // The statement is kept for later writes, so a failed run must not leave it active; this also
    // resets it before the transaction object is destroyed.
    put_->reset();
    throw;
  }
  if (write.along) write.along(db_);
  tx.commit();
}

} // namespace vk
