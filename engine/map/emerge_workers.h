#pragma once
// Worker threads that compute generation chunks apart from the map, each with
// a generator of its own. Results come out in request order, whatever the
// number of threads, so that merging them gives the same map.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/map/chunk_generator.h"
#include "engine/map/light_props.h"

namespace vk {

class EmergeWorkers {
public:
  // One thread per generator, from the first request on.
  explicit EmergeWorkers(std::vector<std::unique_ptr<ChunkGenerator>> generators);
  ~EmergeWorkers();
  EmergeWorkers(const EmergeWorkers&) = delete;
  EmergeWorkers& operator=(const EmergeWorkers&) = delete;

  // Asks for a chunk; a chunk asked for and not taken yet is not asked again.
  // With a light table, the worker also makes the chunk's blocks and lights
  // them, and with liquid kinds finds their liquid cells.
  void request(const Pos& chunk, uint64_t world_seed, SharedLightTable light = nullptr,
               SharedLiquidKinds liquid_kinds = nullptr);
  bool requested(const Pos& chunk) const;
  // The oldest request's chunk when it is computed.
  std::optional<GeneratedChunk> take_ready();
  // The oldest request's chunk, waiting for it; nullopt when nothing is asked for.
  std::optional<GeneratedChunk> take_waiting();
  // Chunks asked for and not taken yet.
  size_t pending() const;
  size_t threads() const { return generators_.size(); }
  // Waits for the chunks being computed and drops every chunk not taken.
  // Idempotent; nothing is asked for afterwards.
  void stop();
  bool stopped() const;

private:
  struct Job {
    uint64_t order;
    Pos chunk;
    uint64_t seed;
    SharedLightTable light;
    SharedLiquidKinds liquid_kinds;
  };
  void run(ChunkGenerator& generator);

  std::vector<std::unique_ptr<ChunkGenerator>> generators_;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<Job> jobs_;
  std::map<uint64_t, GeneratedChunk> results_;
  std::set<Pos> requested_;
  uint64_t next_order_ = 0;  // of the next request
  uint64_t next_taken_ = 0;  // of the next result to hand out
  bool stopping_ = false;
};

} // namespace vk
