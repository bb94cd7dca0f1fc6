#pragma once
// The map generator service of the engine: the registries the game fills,
// the generator settings, the chunk-generated callbacks with their notices,
// and the biome and spawn-level queries.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/mapgen/gen_notices.h"
#include "engine/mapgen/mapgen_params.h"
#include "engine/mapgen/mapgen_registry.h"

namespace vk {

class Settings;
class ItemRegistry;
class Log;
class GeneratorBase;

class Mapgen {
public:
  using GeneratedFn = std::function<void(const Pos& min, const Pos& max, uint64_t blockseed)>;

  Mapgen(const Settings& settings, const ItemRegistry& items, Log& log);
  ~Mapgen();

  MapgenRegistry registry;

  // The settings as read from the world's settings; read again on every call
  // until the map's generator is made, so settings changed while loading count.
  const MapgenParams& params() const;
  // "mg_name", "seed", "water_level", "chunksize", "mgv7_spflags", ... as text.
  std::map<std::string, std::string> settings_table() const;

  // A generator for the map: resolves every name of the tables now, so call
  // it once all modules are loaded.
  std::unique_ptr<GeneratorBase> make_generator();

  void register_on_generated(GeneratedFn fn) { on_generated_.push_back(std::move(fn)); }
  // The notices of the chunk whose callbacks are running (empty outside them).
  const GenNotices& notices() const { return current_; }

  // Queries answer from a generator of their own, made again whenever the
  // tables changed since.
  std::optional<BiomeId> biome_at(const Pos& p);
  std::string biome_name(BiomeId id) const;
  std::optional<int32_t> spawn_level(int32_t x, int32_t z);

  // Runs on the step's thread, from the work a generator hands over after a chunk.
  void run_generated(const Pos& min, const Pos& max, uint64_t blockseed, GenNotices notices);

  const ItemRegistry& items() const { return items_; }
  Log& log() const { return log_; }

  // The registry's tables resolved against the items: resolved again only
  // when either changed since, so the generators made together (one per
  // worker) share one resolution, read only, and its warnings are logged once.
  std::shared_ptr<const MapgenRegistry::Resolved> resolved_tables();

private:
  GeneratorBase& query_generator();
  std::unique_ptr<GeneratorBase> build_generator();

  const Settings& settings_;
  const ItemRegistry& items_;
  Log& log_;
  mutable MapgenParams params_;
  mutable bool params_fixed_ = false;
  std::vector<GeneratedFn> on_generated_;
  GenNotices current_;
  std::unique_ptr<GeneratorBase> query_;
  uint64_t query_revision_ = 0;
  struct ResolvedAt {
    uint64_t registry_revision, item_revision;
    size_t content_count; // stored-world placeholders take content numbers without a revision
    std::shared_ptr<const MapgenRegistry::Resolved> tables;
  };
  std::optional<ResolvedAt> resolved_;
  std::mutex resolved_mutex_;
};

} // namespace vk
