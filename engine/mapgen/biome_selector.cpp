/*
 * Picks the biome whose climate point lies nearest to a position's heat and humidity, among those
 * whose height range covers it. Heat and humidity are each a broad noise plus a finer blend noise.
 * Single positions and whole rectangles are computed by separate paths from the same parameters
 * and seed, so a change to one path must be made in the other too.
 */
#include "engine/mapgen/biome_selector.h"

namespace vk {

NoiseParams BiomeSelector::heat_params() {
  NoiseParams n;
  n.offset = 50, n.scale = 50, n.spread = {1000, 1000, 1000}, n.seed = 5349, n.octaves = 3, n.persistence = 0.5;
  return n;
}
NoiseParams BiomeSelector::humidity_params() {
  // Starts as a copy of the heat noise, so a new scale or spread there changes humidity as well.
  NoiseParams n = heat_params();
  n.seed = 842;
  return n;
}
NoiseParams BiomeSelector::blend_params() {
  NoiseParams n;
  n.offset = 0, n.scale = 1.5, n.spread = {8, 8, 8}, n.seed = 13, n.octaves = 2, n.persistence = 1.0;
  return n;
}

namespace {
NoiseParams with_seed(NoiseParams n, int32_t s) {
  n.seed = s;
  return n;
}
} // namespace

BiomeSelector::BiomeSelector(const std::vector<BiomeDef>& biomes, int64_t seed)
    : biomes_(biomes), seed_(seed), heat_map_(heat_params(), seed, 1, 1, 1),
      humidity_map_(humidity_params(), seed, 1, 1, 1), heat_blend_map_(blend_params(), seed, 1, 1, 1),
      humidity_blend_map_(with_seed(blend_params(), 90003), seed, 1, 1, 1) {}

double column_dither(int32_t x, int32_t z, int64_t seed) {
  uint64_t h = uint64_t(uint32_t(x)) * 0x9e3779b97f4a7c15ULL ^ uint64_t(uint32_t(z)) * 0xc2b2ae3d27d4eb4fULL ^
               uint64_t(seed);
  // Multiplying carries bits upward only; the shifts bring high bits back down. The top 53 bits
  // then give a value from 0 up to, but not including, 1.
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 29;
  return double(h >> 11) / double(1ULL << 53);
}

BiomeId BiomeSelector::select(double heat, double humidity, int32_t y, double dither) const {
  BiomeId best = kNoBiome;
  double best_d = 0;
  for (size_t i = 0; i < biomes_.size(); ++i) {
    const BiomeDef& b = biomes_[i];
    // With y_max 10 and vertical_blend 4, a dither of 0.5 adds int(2.5) = 2, so this column's top
    // is 12; a dither below 1 cannot take it past 14.
    int32_t top = b.y_max + int32_t(dither * (b.vertical_blend + 1));
    if (b.vertical_blend == 0) top = b.y_max;
    if (y < b.y_min || y > top) continue;
    double dh = heat - b.heat_point, dm = humidity - b.humidity_point;
    double d = dh * dh + dm * dm;
    // Inside its blend band a biome wins the tie against the biome above it,
    // which shares its climate point.
    if (y > b.y_max) d -= 1e-9;
    // best_d starts at 0, so the first candidate needs the kNoBiome test. On an exact tie the
    // earlier biome stays.
    if (best == kNoBiome || d < best_d) {
      best = BiomeId(i);
      best_d = d;
    }
  }
  return best;
}

double BiomeSelector::heat_at(int32_t x, int32_t z) const {
  return perlin_2d(heat_params(), x, z, seed_) + perlin_2d(blend_params(), x, z, seed_);
}
double BiomeSelector::humidity_at(int32_t x, int32_t z) const {
  return perlin_2d(humidity_params(), x, z, seed_) + perlin_2d(with_seed(blend_params(), 90003), x, z, seed_);
}

BiomeId BiomeSelector::biome_at(const Pos& p) const {
  return select(heat_at(p.x, p.z), humidity_at(p.x, p.z), p.y, column_dither(p.x, p.z, seed_));
}

void BiomeSelector::climate_map(int32_t x0, int32_t z0, int sx, int sz, std::vector<float>* heat,
                                std::vector<float>* humidity) {
  // Just the heat map's size is tested, so all four maps have to be rebuilt together.
  if (heat_map_.sx() != sx || heat_map_.sz() != sz) {
    heat_map_ = NoiseMap(heat_params(), seed_, sx, 1, sz);
    humidity_map_ = NoiseMap(humidity_params(), seed_, sx, 1, sz);
    heat_blend_map_ = NoiseMap(blend_params(), seed_, sx, 1, sz);
    humidity_blend_map_ = NoiseMap(with_seed(blend_params(), 90003), seed_, sx, 1, sz);
  }
  *heat = heat_map_.map_2d(x0, z0);
  *humidity = humidity_map_.map_2d(x0, z0);
  const auto& hb = heat_blend_map_.map_2d(x0, z0);
  const auto& mb = humidity_blend_map_.map_2d(x0, z0);
  for (size_t i = 0; i < heat->size(); ++i) {
    (*heat)[i] += hb[i];
    (*humidity)[i] += mb[i];
  }
}

} // namespace vk
