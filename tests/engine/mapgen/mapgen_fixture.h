/*
 * Sets up everything a generator needs and runs it on single chunks without a server. MapgenWorld
 * is built first, a generator made from its service is passed to generate, and the result carries
 * its own bounds for lookups and counts. Callbacks registered on the service do not run in
 * generate; a test runs them through the generator's written work.
 */
#pragma once
// An item registry with the test nodes, settings and a map generator
// service, and helpers that generate one chunk into a buffer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/mapgen/generator_base.h"
#include "engine/mapgen/mapgen.h"
#include "mapgen_content.h"

namespace vk::mapgen_test {

// Members are destroyed in reverse order, so the map generator goes before the settings, items and
// log it was built from. Keep it last.
struct MapgenWorld {
  Log log;
  LogCapture captured;
  Settings settings;
  ItemRegistry items;
  std::unique_ptr<Mapgen> mapgen;

  explicit MapgenWorld(const std::string& mg_name = "v7", const std::string& seed = "42") {
    // Messages go to the capture instead of stderr, where tests can search them.
    log.set_stderr(false);
    captured.attach(log);
    settings.set("mg_name", mg_name);
    settings.set("seed", seed);
    add_content(items);
    mapgen = std::make_unique<Mapgen>(settings, items, log);
  }
  content_t id(const std::string& name) const { return items.content_id(name); }
};

constexpr int32_t kChunk = 80;

// Chunk 0 spans -32 to 47 on each axis, and chunk -2 starts at -192.
inline Pos chunk_min(int cx, int cy, int cz) { return {cx * kChunk - 32, cy * kChunk - 32, cz * kChunk - 32}; }

struct GeneratedChunk {
  VoxelBuffer vm;
  Pos nmin, nmax;
  content_t at(const Pos& p) const { return vm.content[vm.area.index(p)]; }
  content_t at(int32_t x, int32_t y, int32_t z) const { return at(Pos{x, y, z}); }
};

// Chunk corners from chunk_min are multiples of 16, so the division is exact. The seed is made
// unsigned first so that the product wraps.
inline uint64_t test_blockseed(const Pos& nmin, int64_t seed) {
  return uint64_t(seed) * 0x9e3779b97f4a7c15ULL ^ uint64_t(hash_pos(nmin / 16));
}

inline GeneratedChunk generate(GeneratorBase& gen, const Pos& nmin, int64_t seed) {
  Pos nmax = nmin + Pos{kChunk - 1, kChunk - 1, kChunk - 1};
  // The buffer reaches 16 nodes past the chunk on every side, 112 per edge, and starts out as
  // CONTENT_IGNORE.
  GeneratedChunk c{VoxelBuffer(VoxelArea(nmin - Pos{16, 16, 16}, nmax + Pos{16, 16, 16}), CONTENT_IGNORE), nmin, nmax};
  gen.generate(c.vm, nmin, nmax, test_blockseed(nmin, seed));
  return c;
}

// Covers the margin too, and depends on the order of the nodes as well as their values.
inline uint64_t checksum(const VoxelBuffer& vm) {
  uint64_t h = 1469598103934665603ULL;
  for (size_t i = 0; i < vm.content.size(); ++i) {
    h = (h ^ vm.content[i]) * 1099511628211ULL;
    h = (h ^ vm.param2[i]) * 1099511628211ULL;
  }
  return h;
}

// Looks at the chunk only, both corners included, and leaves out the margin.
inline size_t count(const GeneratedChunk& c, content_t id) {
  size_t n = 0;
  for (int32_t z = c.nmin.z; z <= c.nmax.z; ++z)
    for (int32_t y = c.nmin.y; y <= c.nmax.y; ++y)
      for (int32_t x = c.nmin.x; x <= c.nmax.x; ++x) n += c.at(x, y, z) == id;
  return n;
}

} // namespace vk::mapgen_test
