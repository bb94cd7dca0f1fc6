/*
 * Ties settings, registered tables and generators together. Settings stay open to change until
 * make_generator fixes them; generators are then built from them by kind. Queries use a separate
 * generator that is built on demand and replaced when the registry's revision moves. Resolved
 * tables are cached behind a mutex and shared by pointer.
 */
#include "engine/mapgen/mapgen.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/mapgen/generator_base.h"
#include "engine/mapgen/generator_biome.h"
#include "engine/mapgen/generator_simple.h"
#include "engine/mapgen/generator_v6.h"

namespace vk {

Mapgen::Mapgen(const Settings& settings, const ItemRegistry& items, Log& log)
    : registry(&log), settings_(settings), items_(items), log_(log) {}

Mapgen::~Mapgen() = default;

const MapgenParams& Mapgen::params() const {
  // The reference stays the same, but before the settings are fixed another call can change the
  // values behind it.
  if (!params_fixed_) params_ = read_mapgen_params(settings_);
  return params_;
}

std::map<std::string, std::string> Mapgen::settings_table() const {
  const MapgenParams& p = params();
  return {{"mg_name", p.mg_name},
          {"seed", std::to_string(p.seed)},
          {"water_level", std::to_string(p.water_level)},
          {"chunksize", std::to_string(p.chunksize)},
          {"mgv7_spflags", p.spflags},
          {"mgv7_floatland_level", std::to_string(p.floatland_level)},
          {"mgv7_shadow_limit", std::to_string(p.shadow_limit)},
          {"mgflat_ground_level", std::to_string(p.flat_ground_level)}};
}

std::unique_ptr<GeneratorBase> Mapgen::make_generator() {
  // Must come before the flag is set: once it is, params() no longer reads, and the defaults would
  // be kept.
  params();
  params_fixed_ = true;
  return build_generator();
}

// Also serves the query generator, which is why fixing the settings is left to make_generator.
std::unique_ptr<GeneratorBase> Mapgen::build_generator() {
  const MapgenParams& p = params();
  std::string kind = p.kind();
  if (kind == "singlenode") return std::make_unique<SinglenodeGenerator>(*this, p);
  if (kind == "flat") return std::make_unique<FlatGenerator>(*this, p);
  if (kind == "v6") return std::make_unique<V6Generator>(*this, p);
  return std::make_unique<BiomeGenerator>(*this, p);
}

std::shared_ptr<const MapgenRegistry::Resolved> Mapgen::resolved_tables() {
  std::lock_guard<std::mutex> lock(resolved_mutex_);
  // Three stamps must all match for reuse. On a mismatch the cache gets new tables, while holders
  // of the old pointer keep theirs alive.
  if (!resolved_ || resolved_->registry_revision != registry.revision() ||
      resolved_->item_revision != items_.revision() || resolved_->content_count != items_.content_count())
    resolved_ = ResolvedAt{registry.revision(), items_.revision(), items_.content_count(),
                           std::make_shared<const MapgenRegistry::Resolved>(registry.resolve(items_))};
  return resolved_->tables;
}

// The reference is good until the next query after a registration. No lock is taken here, so
// queries must not run at the same time.
GeneratorBase& Mapgen::query_generator() {
  if (!query_ || query_revision_ != registry.revision()) {
    query_ = build_generator();
    query_revision_ = registry.revision();
  }
  return *query_;
}

std::optional<BiomeId> Mapgen::biome_at(const Pos& p) { return query_generator().biome_at(p); }

std::string Mapgen::biome_name(BiomeId id) const {
  // kNoBiome also ends up here as an empty name, because the registry never hands it out as an id.
  return id < registry.biomes().size() ? registry.biomes()[id].name : std::string();
}

std::optional<int32_t> Mapgen::spawn_level(int32_t x, int32_t z) { return query_generator().spawn_level(x, z); }

// Callbacks run in order of registration and can read the notices through notices() until the last
// one returns.
void Mapgen::run_generated(const Pos& min, const Pos& max, uint64_t blockseed, GenNotices notices) {
  current_ = std::move(notices);
  for (const auto& fn : on_generated_) fn(min, max, blockseed);
  current_.clear();
}

} // namespace vk
