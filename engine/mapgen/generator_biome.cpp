/*
 * Builds a chunk from noise: a ground height per column, cut by river valleys, with 3D mountains
 * and floatlands on top. generate runs the passes in a fixed order, from bare stone and water
 * through biome layers, caves, dungeons, ores and decorations to dust. make_terrain hands on two
 * arrays per column: the surface heights limit the carving, and the depth above goes to the biome
 * layers. spawn_level repeats the column maths from single noise samples, so it has to stay in
 * step with make_terrain.
 */
#include "engine/mapgen/stage_timer.h"
#include "engine/mapgen/generator_biome.h"

#include <algorithm>
#include <cmath>

#include "engine/mapgen/biome_layers.h"
#include "engine/mapgen/caves.h"
#include "engine/mapgen/dungeons.h"

namespace vk {

namespace {

NoiseParams np(double offset, double scale, Vec3d spread, int32_t seed, int octaves, double persistence) {
  NoiseParams n;
  n.offset = offset, n.scale = scale, n.spread = spread, n.seed = seed, n.octaves = octaves;
  n.persistence = persistence;
  return n;
}

constexpr double kRiverWidth = 0.03;  // ridge noise below this: river bed
constexpr double kValleyWidth = 0.12; // ridge noise below this: the valley slopes
constexpr int kRiverDepth = 3;
constexpr int kFloatlandHalf = 48; // floatlands grow within this distance of their middle


} // namespace

BiomeGenerator::BiomeGenerator(Mapgen& service, const MapgenParams& params)
    : GeneratorBase(service, params),
      np_base_(np(-2, 64, {620, 620, 620}, 82417, 4, 0.62)),
      np_alt_(np(-1, 22, {620, 620, 620}, 5981, 4, 0.6)),
      np_select_(np(-7, 15, {480, 480, 480}, 4277, 3, 0.7)),
      np_mount_height_(np(180, 90, {700, 700, 700}, 17751, 3, 0.6)),
      np_mountain_(np(-0.55, 1, {240, 320, 240}, 9911, 3, 0.6)),
      np_ridge_(np(0, 1, {900, 900, 900}, 3391, 3, 0.6)),
      np_floatland_(np(0, 1, {384, 96, 384}, 1009, 3, 0.7)) {}

// Gives the ground height, the river flag and valley_blend, which runs from 0 in the river bed to
// 1 outside the valley and later holds back mountains.
BiomeGenerator::Column BiomeGenerator::column(double base, double alt, double select, double ridge) const {
  double s = std::clamp(select, 0.0, 1.0);
  // The higher of the two wins outright when it is alt; otherwise select mixes them, 1 giving base
  // and 0 giving alt. Base 20, alt 4 and select 0.25 give 5 + 3 = 8.
  double h = alt > base ? alt : base * s + alt * (1 - s);
  Column c{h + params_.water_level, 1.0, false};
  if (!params_.ridges) return c;
  double r = std::fabs(ridge);
  if (r >= kValleyWidth) return c;
  double wl = params_.water_level;
  // A river needs land to flow through; at sea the channel is the sea.
  bool land = c.height > wl - 2;
  // With water level 1 the bed lies at -3 on the river's middle line, at -1.5 for r = 0.015, and
  // at 0 from the river's edge outwards.
  double bed = r < kRiverWidth ? wl - 1 - kRiverDepth * (1 - r / kRiverWidth) : wl - 1;
  double t = std::clamp((r - kRiverWidth) / (kValleyWidth - kRiverWidth), 0.0, 1.0);
  // Smoothing flattens both ends of the slope, so it meets the bed and the untouched land without
  // a crease. At r = 0.075 t is 0.5, and ground at 20 over a bed at 0 comes down to 10.
  t = t * t * (3 - 2 * t);
  c.valley_blend = t;
  // The cut only lowers: ground already below the bed, such as deep sea floor, is not raised.
  if (c.height > bed) c.height = bed + (c.height - bed) * t;
  // `land` was taken before the cut. Testing the height here would fail in mid-river, where the
  // bed lies 4 below the water level.
  c.river = land && r < kRiverWidth;
  return c;
}

// The noise needed grows with height: with water level 1 and mount_height 180, a node at y = 91
// has a gradient of -0.5 and needs noise of at least 0.5. The lower bound of 1 keeps the divisor
// positive where the height noise drops to zero or less.
bool BiomeGenerator::mountain_solid(double mountain, double mount_height, double valley_blend, int32_t y) const {
  double gradient = -(y - params_.water_level) / std::max(mount_height, 1.0);
  // River valleys push mountains away entirely.
  return mountain + gradient - 2 * (1 - valley_blend) >= 0;
}

// The noise needed grows by 1 for each 32 nodes from the middle. Noise of 1.0 is solid up to 25
// nodes away, where 0.22 is left, but not at 26, where 0.19 is left.
bool BiomeGenerator::floatland_solid(double noise, int32_t y) const {
  int32_t mid = params_.floatland_level + 4;
  return noise - std::abs(y - mid) / 32.0 > 0.2;
}

// Overwrites every node of the chunk. `surface` receives the highest solid node of each column
// within the chunk, mountains and floatlands included; `depth_above` is above zero where the
// column is solid just over the chunk's top.
void BiomeGenerator::make_terrain(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, std::vector<int32_t>* surface,
                                  std::vector<int32_t>* depth_above) {
  StageTimer t0(profiling_);
  Pos e = nmax - nmin + Pos{1, 1, 1};
  size_t columns = size_t(e.x) * size_t(e.z);
  NoiseMap base(np_base_, params_.seed, e.x, 1, e.z), alt(np_alt_, params_.seed, e.x, 1, e.z),
      select(np_select_, params_.seed, e.x, 1, e.z), ridge(np_ridge_, params_.seed, e.x, 1, e.z);
  base.map_2d(nmin.x, nmin.z);
  alt.map_2d(nmin.x, nmin.z);
  select.map_2d(nmin.x, nmin.z);
  if (params_.ridges) ridge.map_2d(nmin.x, nmin.z);
  std::vector<Column> cols(columns);
  double lowest = 1e9;
  for (size_t i = 0; i < columns; ++i) {
    cols[i] = column(base.result()[i], alt.result()[i], select.result()[i], params_.ridges ? ridge.result()[i] : 1.0);
    lowest = std::min(lowest, cols[i].height);
  }
  // 3D noises over the chunk and one layer above it, only where they can matter.
  int sy = e.y + 1;
  double mount_top = params_.water_level + np_mount_height_.offset + np_mount_height_.scale * 2;
  // Below the lowest column height everything is solid already, so mountain noise could change
  // nothing there.
  bool mountains = params_.mountains && nmax.y + 1 > lowest && nmin.y <= mount_top;
  int32_t fl_mid = params_.floatland_level + 4;
  bool floatlands = params_.floatlands && nmax.y + 1 >= fl_mid - kFloatlandHalf && nmin.y <= fl_mid + kFloatlandHalf;
  NoiseMap mount_height(np_mount_height_, params_.seed, e.x, 1, e.z);
  // Maps that are not needed shrink to a single cell to save the work. They are never filled, so
  // each read below must stay behind its flag.
  NoiseMap mountain(np_mountain_, params_.seed, mountains ? e.x : 1, mountains ? sy : 1, mountains ? e.z : 1);
  NoiseMap floatland(np_floatland_, params_.seed, floatlands ? e.x : 1, floatlands ? sy : 1, floatlands ? e.z : 1);
  if (mountains) {
    mount_height.map_2d(nmin.x, nmin.z);
    mountain.map_3d(nmin.x, nmin.y, nmin.z);
  }
  if (floatlands) floatland.map_3d(nmin.x, nmin.y, nmin.z);
  timings_.noise = t0.lap();

  StageTimer t1(profiling_);
  // A column without a solid node keeps the height just under the chunk, and carve_caves, which
  // skips nodes above the surface, then leaves it alone.
  surface->assign(columns, nmin.y - 1);
  depth_above->assign(columns, 0);
  size_t plane = size_t(e.x) * size_t(sy);
  for (int32_t z = 0; z < e.z; ++z)
    for (int32_t x = 0; x < e.x; ++x) {
      size_t ci = size_t(z) * size_t(e.x) + size_t(x);
      const Column& c = cols[ci];
      int32_t h = int32_t(std::floor(c.height));
      // Valid only for y from nmin.y to nmax.y + 1, the layers the 3D noises cover; other heights
      // would index outside them.
      auto solid = [&](int32_t y) {
        if (y <= h) return true;
        size_t ni = size_t(z) * plane + size_t(y - nmin.y) * size_t(e.x) + size_t(x);
        if (mountains && mountain_solid(mountain.result()[ni], mount_height.result()[ci], c.valley_blend, y))
          return true;
        return floatlands && floatland_solid(floatland.result()[ni], y);
      };
      // Ground at 100 over a chunk ending at 79 gives 21. Where only a mountain or floatland
      // covers the top, h may lie lower, and the depth is then 1.
      if (solid(nmax.y + 1)) (*depth_above)[ci] = std::max(1, h - nmax.y);
      size_t vi = vm.area.index(nmin.x + x, nmin.y, nmin.z + z);
      size_t stride = size_t(vm.area.extent().x);
      for (int32_t y = nmin.y; y <= nmax.y; ++y, vi += stride) {
        content_t n;
        if (solid(y)) {
          n = nodes_.stone;
          (*surface)[ci] = y;
        } else if (y <= params_.water_level) {
          n = c.river && y > h ? nodes_.river_water : nodes_.water;
        } else {
          n = CONTENT_AIR;
        }
        vm.content[vi] = n;
        vm.param1[vi] = 0;
        vm.param2[vi] = 0;
      }
    }
  timings_.terrain = t1.lap();
}

void BiomeGenerator::generate(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, uint64_t blockseed) {
  if (!begin_chunk(vm, nmin, nmax)) return;
  std::vector<int32_t> surface, depth_above;
  make_terrain(vm, nmin, nmax, &surface, &depth_above);

  StageTimer t(profiling_);
  // Has to come before the layers, dungeons, ores and decorations, which all ask column_biome.
  compute_climate(nmin, nmax);
  LayerContext layers{selector_.biomes(), tables_->biomes, nodes_,
                      [this](int32_t x, int32_t z, int32_t y) { return column_biome(x, z, y); }, params_.water_level};
  apply_biome_layers(vm, nmin, nmax, layers, depth_above);
  // Added, not assigned, because make_terrain has already stored its own share.
  timings_.terrain += t.lap();

  CaveSettings caves;
  caves.seed = params_.seed;
  caves.water_level = params_.water_level;
  caves.caverns = params_.caverns;
  carve_caves(vm, nmin, nmax, surface, caves, items_);
  DungeonArea dungeon_area{nmin, nmax, blockseed, params_.seed, params_.water_level};
  place_dungeons(
      vm, dungeon_area, nodes_,
      [this](const Pos& p) {
        BiomeId b = column_biome(p.x, p.z, p.y);
        // The kNoBiome test must come first, as it keeps that id from indexing the table. A biome
        // whose stone is CONTENT_IGNORE uses the generator's stone.
        return b == kNoBiome || tables_->biomes[b].stone == CONTENT_IGNORE ? nodes_.stone : tables_->biomes[b].stone;
      },
      items_, notices_);
  timings_.caves = t.lap();

  run_ores(vm, nmin, nmax, blockseed);
  run_decorations(vm, nmin, nmax, blockseed);
  // Runs last so that it finds the decorations already in place.
  apply_dust(vm, nmin, nmax, layers, items_);
}

// Works from noise alone, so no chunk has to be generated first.
std::optional<int32_t> BiomeGenerator::spawn_level(int32_t x, int32_t z) const {
  const int64_t s = params_.seed;
  Column c = column(perlin_2d(np_base_, x, z, s), perlin_2d(np_alt_, x, z, s), perlin_2d(np_select_, x, z, s),
                    params_.ridges ? perlin_2d(np_ridge_, x, z, s) : 1.0);
  int32_t h = int32_t(std::floor(c.height));
  // Ground level with the water is accepted: with water level 1, h = 1 gives a spawn height of 2,
  // while h = 0 gives none.
  if (c.river || h < params_.water_level) return std::nullopt;
  if (params_.mountains) {
    double mh = perlin_2d(np_mount_height_, x, z, s);
    // Under a mountain's overhang there is no open sky to stand under.
    for (int32_t y = h + 1; y <= h + 2; ++y)
      if (mountain_solid(perlin_3d(np_mountain_, x, y, z, s), mh, c.valley_blend, y)) return std::nullopt;
  }
  return h + 1;
}

} // namespace vk
