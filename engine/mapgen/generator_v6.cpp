/*
 * Builds a chunk in stages that share one buffer: height noises give each column a ground height,
 * a heat and humidity lookup gives its region, and the two together choose its nodes. The heights
 * are kept in a surface array, which the cave and tree stages read afterwards. Caves and dungeons
 * come before ores, trees and decorations, so plants are set on the ground that is left. The spawn
 * query repeats the height formula for one column without building a chunk.
 */
#include "engine/mapgen/stage_timer.h"
#include "engine/mapgen/generator_v6.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/random.h"
#include "engine/mapgen/caves.h"
#include "engine/mapgen/dungeons.h"

namespace vk {

namespace {

NoiseParams np(double offset, double scale, double spread, int32_t seed, int octaves, double persistence) {
  NoiseParams n;
  n.offset = offset, n.scale = scale, n.spread = {spread, spread, spread}, n.seed = seed, n.octaves = octaves;
  n.persistence = persistence;
  return n;
}


// Writes one chunk's trees into the borrowed buffer, drawing from the caller's random stream, so
// both must outlive it.
struct TreeWriter {
  VoxelBuffer& vm;
  PcgRandom& rng;

  // Trees never overwrite anything but air (and their own leaves).
  void put(const Pos& p, content_t c, content_t leaves) {
    // A flora alias that fell back to air writes nothing here, and crown nodes that reach past the
    // buffer are dropped.
    if (c == CONTENT_AIR || !vm.area.contains(p)) return;
    size_t i = vm.area.index(p);
    content_t there = vm.content[i];
    if (there == CONTENT_AIR || (there == leaves && c != leaves)) vm.content[i] = c;
  }
  // Fills a box from height below top to one above it, with random gaps: radius 2 and height 2
  // give four layers of 5 by 5. Vertical edges lose about half their nodes, and a tenth of the
  // rest is left out.
  void leaf_ball(const Pos& top, int radius, int height, content_t leaves, content_t fruit, int fruit_one_in) {
    for (int dy = -height; dy <= 1; ++dy)
      for (int dz = -radius; dz <= radius; ++dz)
        for (int dx = -radius; dx <= radius; ++dx) {
          bool corner = std::abs(dx) == radius && std::abs(dz) == radius;
          // The early exits decide how many random numbers are drawn, so reordering these tests
          // changes this tree and those after it in the chunk.
          if (corner && rng.range(0, 1) == 0) continue;
          if (rng.range(0, 9) == 0) continue;
          bool apple = fruit != CONTENT_AIR && fruit_one_in > 0 && rng.range(1, fruit_one_in) == 1;
          put(top + Pos{dx, dy, dz}, apple ? fruit : leaves, leaves);
        }
  }
  void trunk(const Pos& base, int height, content_t wood, content_t leaves) {
    for (int i = 0; i < height; ++i) put(base + Pos{0, i, 0}, wood, leaves);
  }
};

} // namespace

V6Generator::V6Generator(Mapgen& service, const MapgenParams& params)
    : GeneratorBase(service, params),
      np_base_(np(-4, 20, 250, 82341, 5, 0.6)), np_higher_(np(20, 16, 500, 85039, 5, 0.6)),
      np_steep_(np(0.85, 0.5, 125, -932, 5, 0.7)), np_heat_(np(0, 1, 500, 9130, 3, 0.5)),
      np_humidity_(np(0.5, 0.5, 500, 72384, 3, 0.5)), np_trees_(np(0, 1, 125, 2, 4, 0.66)),
      np_beach_(np(0, 1, 250, 59420, 3, 0.5)) {}

// Moves from base towards higher by the clamped steepness, and only when higher really is higher.
// Base 0, higher 20, steep 0.5 and water level 1 give 0 + 10 + 1 = 11. The noises are thus
// relative to the water level.
double V6Generator::height_at(double base, double higher, double steep) const {
  double s = std::clamp(steep, 0.0, 1.0);
  double h = higher > base ? base + (higher - base) * s : base;
  return h + params_.water_level;
}

// Depends only on world position and seed, so neighbouring chunks agree on a column. Heat is
// tested first: 0.5 with humidity 0.5 is desert, 0.5 with 0.8 is jungle, 0.3 with 0.8 is jungle
// too, and 0.3 with 0.5 is plain.
V6Generator::Region V6Generator::region_at(int32_t x, int32_t z) const {
  double heat = perlin_2d(np_heat_, x, z, params_.seed);
  double humidity = perlin_2d(np_humidity_, x, z, params_.seed);
  if (heat > 0.45) return humidity > 0.75 ? Region::jungle : Region::desert;
  if (heat < -0.4) return Region::tundra;
  return humidity > 0.75 && heat > 0.25 ? Region::jungle : Region::plain;
}

void V6Generator::generate(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, uint64_t blockseed) {
  if (!begin_chunk(vm, nmin, nmax)) return;
  StageTimer t0(profiling_);
  // Both corners belong to the chunk, hence the added one on each axis.
  Pos e = nmax - nmin + Pos{1, 1, 1};
  size_t columns = size_t(e.x) * size_t(e.z);
  NoiseMap base(np_base_, params_.seed, e.x, 1, e.z), higher(np_higher_, params_.seed, e.x, 1, e.z),
      steep(np_steep_, params_.seed, e.x, 1, e.z), beach(np_beach_, params_.seed, e.x, 1, e.z);
  base.map_2d(nmin.x, nmin.z);
  higher.map_2d(nmin.x, nmin.z);
  steep.map_2d(nmin.x, nmin.z);
  beach.map_2d(nmin.x, nmin.z);
  timings_.noise = t0.lap();

  StageTimer t1(profiling_);
  std::vector<int32_t> surface(columns, nmin.y - 1);
  const MapgenNodes& n = nodes_;
  size_t stride = size_t(vm.area.extent().x);
  for (int32_t z = 0; z < e.z; ++z)
    for (int32_t x = 0; x < e.x; ++x) {
      size_t ci = size_t(z) * size_t(e.x) + size_t(x);
      int32_t wx = nmin.x + x, wz = nmin.z + z;
      // spawn_level computes the height the same way; change both together or players start at the
      // wrong height.
      int32_t h = int32_t(std::floor(height_at(base.result()[ci], higher.result()[ci], steep.result()[ci])));
      Region region = region_at(wx, wz);
      // With water level 1 this admits heights -2 to 2.
      bool sandy = h <= params_.water_level + 1 && h >= params_.water_level - 3 && beach.result()[ci] > 0.0;
      // Later lines override earlier ones, so their order matters. Under water the bed replaces
      // grass, snow and desert sand alike, while a desert keeps its desert stone below. With water
      // level 1, heights -3 to 0 get sand and anything lower gets gravel, unless the beach noise
      // turns it to sand.
      content_t top = n.dirt_with_grass, filler = n.dirt, stone = n.stone;
      if (region == Region::desert) top = filler = n.desert_sand, stone = n.desert_stone;
      if (region == Region::tundra) top = n.dirt_with_snow;
      if (h < params_.water_level) top = filler = h < params_.water_level - 4 ? n.gravel : n.sand;
      if (sandy && region != Region::desert) top = filler = n.sand;
      // Starts at the column's lowest node; adding the buffer's x extent then moves up one node in
      // y.
      size_t vi = vm.area.index(wx, nmin.y, wz);
      for (int32_t y = nmin.y; y <= nmax.y; ++y, vi += stride) {
        content_t c;
        // For ground at 10 the top node is at 10, filler at 7 to 9 and stone from 6 down.
        if (y > h) c = y <= params_.water_level ? n.water : CONTENT_AIR;
        else if (y == h) c = top;
        else if (y >= h - 3) c = filler;
        else c = stone;
        vm.content[vi] = c;
        vm.param1[vi] = 0;
        vm.param2[vi] = 0;
      }
      // Ground above the chunk is recorded as nmax.y, ground below it keeps its real height under
      // nmin.y. grow_trees rejects both cases.
      surface[ci] = std::min(h, nmax.y);
      // The snow goes one node above the ground, so h must stay below nmax.y to keep it inside the
      // chunk.
      if (region == Region::tundra && h >= params_.water_level && h < nmax.y && h >= nmin.y)
        vm.content[vm.area.index(wx, h + 1, wz)] = n.snow;
    }
  timings_.terrain = t1.lap();

  StageTimer t2(profiling_);
  CaveSettings caves;
  caves.seed = params_.seed;
  caves.water_level = params_.water_level;
  caves.caverns = false;
  carve_caves(vm, nmin, nmax, surface, caves, items_);
  DungeonArea dungeon_area{nmin, nmax, blockseed, params_.seed, params_.water_level};
  // Dungeons ask for the host stone by position, since one chunk can hold both desert and other
  // regions.
  place_dungeons(
      vm, dungeon_area, nodes_,
      [this](const Pos& p) { return region_at(p.x, p.z) == Region::desert ? nodes_.desert_stone : nodes_.stone; },
      items_, notices_);
  timings_.caves = t2.lap();

  run_ores(vm, nmin, nmax, blockseed);
  grow_trees(vm, nmin, nmax, surface, blockseed);
  run_decorations(vm, nmin, nmax, blockseed);
}

// Makes a number of attempts per 16 by 16 square and skips those that land on unsuitable ground,
// without retrying. The random stream comes from blockseed, so the same chunk gets the same trees.
void V6Generator::grow_trees(VoxelBuffer& vm, const Pos& nmin, const Pos& nmax, const std::vector<int32_t>& surface,
                             uint64_t blockseed) {
  PcgRandom rng(blockseed ^ 0x7e57ab1eULL);
  TreeWriter w{vm, rng};
  const MapgenNodes& n = nodes_;
  Pos e = nmax - nmin + Pos{1, 1, 1};
  constexpr int kSquare = 16;
  // Only whole squares are planted: an 80 node side holds five, and a remainder narrower than 16
  // gets no trees. Region and density are sampled at the centre and hold for the whole square.
  for (int32_t sz = 0; sz + kSquare <= e.z; sz += kSquare)
    for (int32_t sx = 0; sx + kSquare <= e.x; sx += kSquare) {
      int32_t cx = nmin.x + sx + kSquare / 2, cz = nmin.z + sz + kSquare / 2;
      Region region = region_at(cx, cz);
      double density = perlin_2d(np_trees_, cx, cz, params_.seed);
      // Density 0.5 gives 12 attempts in jungle, 3 in plain or tundra and none in desert. Negative
      // density counts as 0, which still leaves jungle its 8.
      int trees = region == Region::jungle ? 8 + int(std::max(0.0, density) * 8)
                  : region == Region::desert ? 0
                  : int(std::max(0.0, density) * 6);
      int grass = region == Region::jungle ? 20 : 0;
      // The first attempts are trees and the remaining ones jungle grass, told apart below by k.
      for (int k = 0; k < trees + grass; ++k) {
        int32_t x = sx + rng.range(0, kSquare - 1), z = sz + rng.range(0, kSquare - 1);
        int32_t gy = surface[size_t(z) * size_t(e.x) + size_t(x)];
        Pos g{nmin.x + x, gy, nmin.z + z};
        // Trees stand on open grass or snowy dirt inside the chunk.
        if (gy < nmin.y || gy >= nmax.y - 1 || gy < params_.water_level) continue;
        // The height alone is not enough: caves and dungeons ran after surface was filled, so the
        // node itself is checked again.
        content_t ground = vm.content[vm.area.index(g)];
        if (ground != n.dirt_with_grass && ground != n.dirt_with_snow) continue;
        if (vm.content[vm.area.index(g + Pos{0, 1, 0})] != CONTENT_AIR &&
            vm.content[vm.area.index(g + Pos{0, 1, 0})] != n.snow)
          continue;
        Pos base = g + Pos{0, 1, 0};
        if (k >= trees) {
          // Grass has no leaves of its own, so a value that stands for no leaf node is passed.
          w.put(base, n.junglegrass, CONTENT_IGNORE);
          continue;
        }
        // put writes over air but not snow, so without this the lowest trunk node would be
        // missing.
        if (vm.content[vm.area.index(base)] == n.snow) vm.content[vm.area.index(base)] = CONTENT_AIR;
        if (region == Region::jungle) {
          int h = rng.range(8, 12);
          w.trunk(base, h, n.jungletree, n.jungleleaves);
          // The crown follows the trunk, whose nodes it cannot replace.
          w.leaf_ball(base + Pos{0, h - 1, 0}, 3, 2, n.jungleleaves, CONTENT_AIR, 0);
        } else if (region == Region::tundra) {
          int h = rng.range(7, 10);
          w.trunk(base, h, n.pine_tree, n.pine_needles);
          // Needle layers sit on every second level and narrow upwards: height 8 gives radius 2 at
          // level 2, then 1 at levels 4 and 6. The distance test cuts the corners at radius 2 but
          // keeps the full square at radius 1. A single needle node tops the trunk.
          for (int level = 2; level < h; level += 2) {
            int r = std::max(1, (h - level) / 3);
            for (int dz = -r; dz <= r; ++dz)
              for (int dx = -r; dx <= r; ++dx)
                if (std::abs(dx) + std::abs(dz) <= r + 1) w.put(base + Pos{dx, level, dz}, n.pine_needles, n.pine_needles);
          }
          w.put(base + Pos{0, h, 0}, n.pine_needles, n.pine_needles);
        } else {
          int h = rng.range(4, 6);
          w.trunk(base, h, n.tree, n.leaves);
          // For height 4 the leaves span 1 to 4 nodes above base, and about one leaf in twelve
          // becomes an apple.
          w.leaf_ball(base + Pos{0, h - 1, 0}, 2, 2, n.leaves, n.apple, 12);
        }
      }
    }
}

// Looks at the bare terrain height only, not at caves or trees. Ground exactly at the water level
// is accepted, giving the node above it.
std::optional<int32_t> V6Generator::spawn_level(int32_t x, int32_t z) const {
  const int64_t s = params_.seed;
  int32_t h = int32_t(std::floor(
      height_at(perlin_2d(np_base_, x, z, s), perlin_2d(np_higher_, x, z, s), perlin_2d(np_steep_, x, z, s))));
  if (h < params_.water_level) return std::nullopt;
  return h + 1;
}

} // namespace vk
