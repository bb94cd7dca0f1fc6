/*
 * Checks the steps that shape raw terrain: biome layers, caves and decorations read from schematic
 * files. The layer tests use the flat generator, whose known ground height lets each node of a
 * column be predicted. The cave test calls carve_caves directly on a hand-filled buffer, and the
 * decoration test stops at resolving the registry, without generating a chunk.
 */
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/mapgen/caves.h"
#include "mapgen_fixture.h"
#include "support/test_server.h"

namespace vk::mapgen_test {
namespace {

// One sand on top, two dirt below it, then desert stone. Under water, the upper two water nodes
// become ice.
BiomeDef layered() {
  BiomeDef b;
  b.name = "layered";
  b.node_top = "t:sand", b.depth_top = 1, b.node_filler = "t:dirt", b.depth_filler = 2;
  b.node_stone = "t:desert_stone", b.node_water_top = "t:ice", b.depth_water_top = 2;
  b.node_dust = "t:snow";
  return b;
}

// Ground level is 5. With water level 8, y 8 and 7 are ice and 6 is plain water above the sand.
// With water level 1 the ground is dry, so y 6 holds the snow dust with air above it.
TEST(BiomeLayers, TopFillerStoneWaterTopAndDust) {
  struct Case {
    int water_level;
    std::vector<std::pair<int32_t, const char*>> column; // y, node
  } cases[] = {
      {8, {{8, "t:ice"}, {7, "t:ice"}, {6, "t:water"}, {5, "t:sand"}, {4, "t:dirt"}, {3, "t:dirt"}, {2, "t:desert_stone"}}},
      {1, {{7, "air"}, {6, "t:snow"}, {5, "t:sand"}, {4, "t:dirt"}, {2, "t:desert_stone"}, {-30, "t:desert_stone"}}},
  };
  for (const auto& c : cases) {
    MapgenWorld w("flat");
    w.settings.set("mgflat_ground_level", "5");
    w.settings.set("water_level", std::to_string(c.water_level));
    w.mapgen->registry.register_biome(layered());
    auto g = w.mapgen->make_generator();
    auto chunk = generate(*g, chunk_min(0, 0, 0), 1);
    for (const auto& [y, node] : c.column)
      EXPECT_EQ(chunk.at(10, y, 10), w.id(node)) << "water level " << c.water_level << ", y " << y;
  }
}

// The chunk's highest node is 53 below the ground. It must not be mistaken for the surface and
// given sand or dirt.
TEST(BiomeLayers, AChunkBelowTheSurfaceGetsOnlyStone) {
  MapgenWorld w("flat");
  w.settings.set("mgflat_ground_level", "100");
  w.mapgen->registry.register_biome(layered());
  auto g = w.mapgen->make_generator();
  auto chunk = generate(*g, chunk_min(0, 0, 0), 1); // y -32..47, ground far above
  EXPECT_EQ(count(chunk, w.id("t:desert_stone")), size_t(80 * 80 * 80));
}

// Every second cell is a chest, which is not ground content, so caves may only take the stone
// between them.
TEST(Caves, CarveGroundContentOnly) {
  MapgenWorld w;
  Pos nmin{0, -200, 0}, nmax{79, -121, 79};
  VoxelBuffer vm(VoxelArea(nmin - Pos{16, 16, 16}, nmax + Pos{16, 16, 16}), w.id("t:stone"));
  for (size_t i = 0; i < vm.content.size(); i += 2) vm.content[i] = w.id("t:chest");
  // One surface height per column, 0 throughout, which is more than 100 nodes above the carved
  // chunk.
  std::vector<int32_t> surface(80 * 80, 0);
  CaveSettings cs;
  cs.seed = 3;
  carve_caves(vm, nmin, nmax, surface, cs, w.items);
  size_t air = 0;
  for (size_t i = 0; i < vm.content.size(); ++i) {
    if (i % 2 == 0) {
      ASSERT_EQ(vm.content[i], w.id("t:chest")) << "not ground content: never carved";
    }
    air += vm.content[i] == CONTENT_AIR;
  }
  EXPECT_GT(air, 1000u);
  // The chunk holds 512,000 cells, so the limit is 128,000, half of its stone.
  EXPECT_LT(air, 80u * 80 * 80 / 4);
}

TEST(Decorations, SchematicFilesAreReadWhenGenerationStarts) {
  test::TempDir dir;
  Schematic s;
  s.size = {1, 2, 1};
  s.palette = {"t:tree"};
  // One cell for each node of the 1 by 2 by 1 size.
  s.cells = {SchematicCell{}, SchematicCell{}};
  ASSERT_TRUE(write_file_atomic(dir.file("pole.mts"), serialize_schematic(s)));
  MapgenWorld w("flat");
  for (const char* file : {"pole.mts", "missing.mts"}) {
    DecorationDef d;
    d.name = file;
    d.kind = DecorationKind::schematic;
    d.place_on = {"t:stone"}, d.schematic_path = dir.file(file);
    // Registration succeeds for the missing file as well, because the path isn't opened until
    // resolve. There the broken entry is logged and left out, and the good one is kept.
    ASSERT_TRUE(w.mapgen->registry.register_decoration(d));
  }
  auto r = w.mapgen->registry.resolve(w.items);
  ASSERT_EQ(r.decorations.size(), 1u);
  EXPECT_EQ(r.decorations[0].def->name, "pole.mts");
  EXPECT_TRUE(w.captured.contains("missing.mts"));
}

} // namespace
} // namespace vk::mapgen_test
