/*
 * Hands chunk requests to worker threads and gives the results back in request order. A request
 * gets the next order number and joins a queue; a worker computes it and files the result under
 * that number, and the take methods hand out only the number that is next. One mutex guards the
 * queue, results and counters, but not the thread list, so request and stop belong to one thread.
 */
#include "engine/map/emerge_workers.h"

#include "engine/map/chunk_prepare.h"

namespace vk {

EmergeWorkers::EmergeWorkers(std::vector<std::unique_ptr<ChunkGenerator>> generators)
    : generators_(std::move(generators)) {}

EmergeWorkers::~EmergeWorkers() { stop(); }

void EmergeWorkers::request(const Pos& chunk, uint64_t world_seed, SharedLightTable light,
                            SharedLiquidKinds liquid_kinds) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || !requested_.insert(chunk).second) return;
    jobs_.push_back({next_order_++, chunk, world_seed, std::move(light), std::move(liquid_kinds)});
  }
  // The threads start with the first request: a server that generates
  // nothing, or not yet, starts and keeps none.
  if (threads_.empty())
    for (auto& g : generators_) threads_.emplace_back([this, gen = g.get()] { run(*gen); });
  work_.notify_one();
}

bool EmergeWorkers::requested(const Pos& chunk) const {
  std::lock_guard lock(mutex_);
  return requested_.count(chunk) != 0;
}

std::optional<GeneratedChunk> EmergeWorkers::take_ready() {
  std::lock_guard lock(mutex_);
  // With two workers, chunk 1 may finish before chunk 0; it then stays in the map until 0 has been
  // taken.
  auto it = results_.find(next_taken_);
  if (it == results_.end()) return std::nullopt;
  GeneratedChunk out = std::move(it->second);
  results_.erase(it);
  requested_.erase(out.chunk);
  ++next_taken_;
  return out;
}

std::optional<GeneratedChunk> EmergeWorkers::take_waiting() {
  std::unique_lock lock(mutex_);
  if (stopping_ || next_taken_ == next_order_) return std::nullopt;
  done_.wait(lock, [&] { return results_.count(next_taken_) != 0; });
  auto it = results_.find(next_taken_);
  GeneratedChunk out = std::move(it->second);
  results_.erase(it);
  requested_.erase(out.chunk);
  ++next_taken_;
  return out;
}

size_t EmergeWorkers::pending() const {
  std::lock_guard lock(mutex_);
  return size_t(next_order_ - next_taken_);
}

bool EmergeWorkers::stopped() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void EmergeWorkers::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  work_.notify_all();
  // Joined without holding the mutex, since a worker needs it to notice the stop and return.
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  std::lock_guard lock(mutex_);
  results_.clear();
  requested_.clear();
  // Dropped requests count as taken, so pending() falls to 0.
  next_taken_ = next_order_;
}

void EmergeWorkers::run(ChunkGenerator& generator) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping, so a job queued before this thread started is not
      // missed.
      work_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs unlocked, so that workers compute in parallel and requests need not wait.
    GeneratedChunk chunk = generate_chunk(generator, job.chunk, job.seed);
    if (job.light) prepare_chunk_blocks(chunk, std::move(job.light), std::move(job.liquid_kinds));
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      results_.emplace(job.order, std::move(chunk));
    }
    done_.notify_all();
  }
}

} // namespace vk
