/*
 * Replaces host nodes in a chunk's voxel buffer with ore. place_ores takes the resolved entries in
 * order, cuts each one's height range to the chunk, seeds a random stream for it and runs the
 * placement method for its kind. Those methods pick positions by random clusters or by noise and
 * write through put, which changes a node only if it is a listed host. Since entries share the
 * buffer, a later one sees the ore of earlier ones and can replace it if that ore is among its
 * hosts.
 */
#include "engine/mapgen/ores.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace vk {

namespace {

// Works on one entry in one chunk. It holds references, so the buffer, entry, area and lookup must
// outlive it.
struct OrePlacer {
  VoxelBuffer& vm;
  const ResolvedOre& ore;
  const OreArea& area;
  const BiomeLookup& biome_at;
  int32_t y0, y1; // the entry's heights inside the chunk

  bool host(content_t c) const { return std::find(ore.wherein.begin(), ore.wherein.end(), c) != ore.wherein.end(); }
  bool in_biome(const Pos& p) const {
    // An entry without biomes skips the lookup altogether.
    if (ore.biomes.empty()) return true;
    BiomeId b = biome_at(p);
    return std::find(ore.biomes.begin(), ore.biomes.end(), b) != ore.biomes.end();
  }
  bool inside(const Pos& p) const {
    return p.x >= area.node_min.x && p.x <= area.node_max.x && p.z >= area.node_min.z && p.z <= area.node_max.z &&
           p.y >= y0 && p.y <= y1;
  }
  // Does no bounds check of its own, so callers must clip the position first. The ore's param2
  // replaces whatever the host had.
  void put(const Pos& p) {
    size_t i = vm.area.index(p);
    if (!host(vm.content[i])) return;
    vm.content[i] = ore.ore;
    vm.param2[i] = ore.def->ore_param2;
  }
  // Clusters expected in the entry's share of the chunk, rounded at random.
  int cluster_count(PcgRandom& rng) const {
    Pos e = area.node_max - area.node_min + Pos{1, 1, 1};
    // Computed in double so large volumes cannot overflow. An 80 x 80 chunk with 10 usable heights
    // and scarcity 50000 gives 1.28: one cluster, and a second with a chance of 28%, which keeps
    // the average right.
    double volume = double(e.x) * e.z * (y1 - y0 + 1);
    double n = volume / double(ore.def->clust_scarcity);
    int whole = int(n);
    return whole + (rng.uniform() < n - whole ? 1 : 0);
  }
  Pos random_corner(PcgRandom& rng, int size) const {
    // In a height band thinner than the cluster the corner falls back to y0: heights 10 to 12 and
    // size 5 would give 8, so 10 is used. The cells above y1 are dropped later by inside().
    return {rng.range(area.node_min.x, area.node_max.x - size + 1), rng.range(y0, std::max(y0, y1 - size + 1)),
            rng.range(area.node_min.z, area.node_max.z - size + 1)};
  }

  // Each cluster: its ore count of random cells of its cube (a cell drawn
  // twice stays one ore).
  void scatter(PcgRandom& rng) {
    const OreDef& d = *ore.def;
    int cs = d.clust_size;
    for (int n = cluster_count(rng); n > 0; --n) {
      Pos c = random_corner(rng, cs);
      // The corner's biome decides for the whole cluster, which may therefore reach into a
      // neighbouring biome.
      if (!in_biome(c)) continue;
      for (int k = 0; k < d.clust_num_ores; ++k) {
        // One draw gives all three offsets (ten bits each, scaled to the cube).
        uint32_t r = rng.next();
        // Scaling maps 0..1023 onto 0..cs-1 without a division: for size 5, 512 gives 2 and 1023
        // gives 4.
        auto part = [&](int shift) { return int32_t((((r >> shift) & 0x3ffu) * uint32_t(cs)) >> 10); };
        Pos p = c + Pos{part(0), part(10), part(20)};
        if (inside(p)) put(p);
      }
    }
  }

  // A rough ball: a cell lies inside where its distance from the centre,
  // relative to the radius, stays below the noise value plus one half.
  void blob(PcgRandom& rng) {
    const OreDef& d = *ore.def;
    NoiseParams np = d.noise_params.value_or(NoiseParams{});
    int cs = d.clust_size;
    double r = cs / 2.0;
    for (int n = cluster_count(rng); n > 0; --n) {
      Pos c = random_corner(rng, cs);
      if (!in_biome(c)) continue;
      for (int z = 0; z < cs; ++z)
        for (int y = 0; y < cs; ++y)
          for (int x = 0; x < cs; ++x) {
            Pos p = c + Pos{x, y, z};
            if (!inside(p)) continue;
            // Measured from cell centres. With size 3 the radius is 1.5, so the middle cell has
            // distance 0 and a face neighbour 1 / 1.5 = 0.67, which needs a noise value of at
            // least about 0.17.
            double dx = x + 0.5 - r, dy = y + 0.5 - r, dz = z + 0.5 - r;
            double dist = std::sqrt(dx * dx + dy * dy + dz * dz) / r;
            double v = perlin_3d(np, p.x, p.y, p.z, area.world_seed);
            if (v > d.noise_threshold && dist <= v + 0.5) put(p);
          }
    }
  }

  // Sheets and puffs: columns where the 2D noise passes the threshold.
  void sheet_or_puff(PcgRandom& rng, bool puff) {
    const OreDef& d = *ore.def;
    NoiseParams np = d.noise_params.value_or(NoiseParams{});
    // The later clamp needs hmax to be at least 1.
    int hmax = d.column_height_max > 0 ? d.column_height_max : d.clust_size;
    int hmin = std::clamp(d.column_height_min, 1, hmax);
    // Taken from the entry's full height range, not the clipped one, so chunks stacked above each
    // other agree on the middle. The difference is formed in double to avoid overflow.
    int32_t mid = d.y_min + int32_t((double(d.y_max) - d.y_min) * d.column_midpoint_factor);
    for (int32_t z = area.node_min.z; z <= area.node_max.z; ++z)
      for (int32_t x = area.node_min.x; x <= area.node_max.x; ++x) {
        double v = perlin_2d(np, x, z, area.world_seed);
        if (v < d.noise_threshold) continue;
        int32_t lo, hi;
        if (puff) {
          // Without its noise each side reaches half of hmax; negative noise counts as 0, so a
          // column that passes always includes the middle node.
          double top = d.np_puff_top ? perlin_2d(*d.np_puff_top, x, z, area.world_seed) : hmax / 2.0;
          double bottom = d.np_puff_bottom ? perlin_2d(*d.np_puff_bottom, x, z, area.world_seed) : hmax / 2.0;
          lo = mid - int32_t(std::lround(std::max(0.0, bottom)));
          hi = mid + int32_t(std::lround(std::max(0.0, top)));
        } else {
          // Drawn before the biome test, so a refused column does not shift the heights of later
          // ones. Height 5 with factor 0.5 covers mid - 2 to mid + 2.
          int h = rng.range(hmin, hmax);
          lo = mid - int32_t(h * d.column_midpoint_factor);
          hi = lo + h - 1;
        }
        // One lookup at the middle height decides for the column, even when that height lies
        // outside this chunk.
        if (!in_biome({x, mid, z})) continue;
        for (int32_t y = std::max(lo, y0); y <= std::min(hi, y1); ++y) put({x, y, z});
      }
  }

  // Veins: where two 3D noises both lie near zero, along their crossing line.
  void vein(PcgRandom& rng) {
    const OreDef& d = *ore.def;
    NoiseParams np = d.noise_params.value_or(NoiseParams{});
    NoiseParams np2 = np;
    // Octaves use seed to seed + 15 at most, so this distance keeps the two noises from sharing a
    // lattice.
    np2.seed += 5333;
    Pos e = area.node_max - area.node_min + Pos{1, 1, 1};
    int sy = y1 - y0 + 1;
    NoiseMap a(np, area.world_seed, e.x, sy, e.z), b(np2, area.world_seed, e.x, sy, e.z);
    const auto& va = a.map_3d(area.node_min.x, y0, area.node_min.z);
    const auto& vb = b.map_3d(area.node_min.x, y0, area.node_min.z);
    double keep = std::clamp(d.random_factor, 0.0, 1.0);
    // Runs along with x, y, z in the map's storage order; it advances in the loop header, so
    // skipped cells still count.
    size_t i = 0;
    for (int32_t z = 0; z < e.z; ++z)
      for (int32_t y = 0; y < sy; ++y)
        for (int32_t x = 0; x < e.x; ++x, ++i) {
          if (std::fabs(va[i]) > d.noise_threshold || std::fabs(vb[i]) > d.noise_threshold) continue;
          // A random number is drawn only for cells that passed both noises, and none when every
          // cell is kept.
          if (keep < 1.0 && rng.uniform() >= keep) continue;
          Pos p = area.node_min + Pos{x, 0, z};
          p.y = y0 + y;
          if (in_biome(p)) put(p);
        }
  }

  // A layer whose middle height follows the 2D noise (or the whole height
  // range without noise), cut off at the entry's heights.
  void stratum(PcgRandom& rng) {
    const OreDef& d = *ore.def;
    // Here scarcity thins single cells rather than spacing clusters: 4 keeps about a quarter of
    // them.
    double keep = 1.0 / d.clust_scarcity;
    for (int32_t z = area.node_min.z; z <= area.node_max.z; ++z)
      for (int32_t x = area.node_min.x; x <= area.node_max.x; ++x) {
        int32_t lo = d.y_min, hi = d.y_max;
        if (d.noise_params) {
          double mid = perlin_2d(*d.noise_params, x, z, area.world_seed);
          double thick = d.np_stratum_thickness ? perlin_2d(*d.np_stratum_thickness, x, z, area.world_seed)
                                                : d.stratum_thickness;
          if (thick < 1) continue;
          // A middle of 10.3 and thickness 4 give floor(8.3) = 8 up to 11, four nodes.
          lo = int32_t(std::floor(mid - thick / 2));
          hi = lo + int32_t(std::lround(thick)) - 1;
        }
        lo = std::max(lo, y0);
        hi = std::min(hi, y1);
        // The biome is looked up in the middle of the clipped part, so always within the chunk's
        // heights.
        if (lo > hi || !in_biome({x, (lo + hi) / 2, z})) continue;
        for (int32_t y = lo; y <= hi; ++y)
          if (keep >= 1.0 || rng.uniform() < keep) put({x, y, z});
      }
  }
};

} // namespace

void place_ores(VoxelBuffer& vm, const std::vector<ResolvedOre>& ores, const OreArea& area,
                const BiomeLookup& biome_at) {
  for (size_t i = 0; i < ores.size(); ++i) {
    const ResolvedOre& ore = ores[i];
    int32_t y0 = std::max(area.node_min.y, ore.def->y_min), y1 = std::min(area.node_max.y, ore.def->y_max);
    if (y0 > y1) continue;
    // Seeding by index gives each entry its own stream, so skipping one or changing its draws
    // leaves the others alone. Reordering the entries does change their ore.
    PcgRandom rng(area.blockseed + uint64_t(i) * 0x9e3779b97f4a7c15ULL);
    OrePlacer placer{vm, ore, area, biome_at, y0, y1};
    switch (ore.def->kind) {
    case OreKind::scatter: placer.scatter(rng); break;
    case OreKind::blob: placer.blob(rng); break;
    case OreKind::sheet: placer.sheet_or_puff(rng, false); break;
    case OreKind::puff: placer.sheet_or_puff(rng, true); break;
    case OreKind::vein: placer.vein(rng); break;
    case OreKind::stratum: placer.stratum(rng); break;
    }
  }
}

} // namespace vk
