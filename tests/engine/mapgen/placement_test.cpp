/*
 * Runs ore and decoration placement on a hand-made landscape, without a generator. A test first
 * edits nodes in a Field, then passes definitions to ores or decorate, which register them,
 * resolve their names and place them into the shared buffer, and finally it scans that buffer and
 * the notices. Edits must come before placement, because ground heights are measured from the
 * buffer at that moment. The seeds are fixed, so the counts do not change from run to run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/mapgen/decorations.h"
#include "engine/mapgen/ores.h"
#include "mapgen_fixture.h"

namespace vk::mapgen_test {
namespace {

// A chunk at (0,0,0)..(79,79,79): stone below y 10, at y 10 grass for
// x < 40 and sand beyond, air above.
struct Field {
  MapgenWorld w;
  Pos nmin{0, 0, 0}, nmax{79, 79, 79};
  VoxelBuffer vm{VoxelArea({-16, -16, -16}, {95, 95, 95}), CONTENT_AIR};
  GenNotices notices;

  Field() {
    // The order of registration gives west id 0 and east id 1, the ids that halves returns.
    BiomeDef west, east;
    west.name = "west", east.name = "east";
    w.mapgen->registry.register_biome(west);
    w.mapgen->registry.register_biome(east);
    // The margin is filled like the chunk, so a placement that strays outside finds valid hosts
    // there and shows up in the scans.
    for (int32_t z = -16; z <= 95; ++z)
      for (int32_t y = -16; y <= 10; ++y)
        for (int32_t x = -16; x <= 95; ++x)
          vm.content[vm.area.index(x, y, z)] =
              y < 10 ? w.id("t:stone") : x < 40 ? w.id("t:dirt_with_grass") : w.id("t:sand");
  }
  content_t at(int32_t x, int32_t y, int32_t z) const { return vm.content[vm.area.index(x, y, z)]; }
  void set(int32_t x, int32_t y, int32_t z, const std::string& n) { vm.content[vm.area.index(x, y, z)] = w.id(n); }

  // Biome 0 west of x 40, biome 1 east of it.
  BiomeLookup halves() const {
    return [](const Pos& p) { return BiomeId(p.x < 40 ? 0 : 1); };
  }
  MapgenRegistry::Resolved resolve() { return w.mapgen->registry.resolve(w.items); }
  void ores(const std::vector<OreDef>& defs) {
    for (const auto& d : defs) w.mapgen->registry.register_ore(d);
    // Resolves the whole registry, so a second call would place the entries of the first one
    // again.
    auto r = resolve();
    place_ores(vm, r.ores, OreArea{nmin, nmax, 1234, 9}, halves());
  }
  void decorate(const std::vector<DecorationDef>& defs) {
    for (const auto& d : defs) w.mapgen->registry.register_decoration(d);
    auto r = resolve();
    // Taken after all edits, since placement uses these heights to find the ground of each column.
    auto ground = ground_heights(vm, nmin, nmax, w.items);
    place_decorations(vm, r.decorations, DecorationArea{nmin, nmax, 77, 9}, ground, halves(), w.items, notices);
  }
  // Scans the whole buffer, margin included, unlike count in the fixture.
  size_t count_in_chunk(const std::string& n) const {
    size_t c = 0;
    for (int32_t z = -16; z <= 95; ++z)
      for (int32_t y = -16; y <= 95; ++y)
        for (int32_t x = -16; x <= 95; ++x) c += at(x, y, z) == w.id(n);
    return c;
  }
};

// Dense on purpose for tests: a scarcity of 64 nodes, with 6 ore nodes in a cluster of edge 3.
OreDef scatter(const std::string& ore, int32_t ymin, int32_t ymax) {
  OreDef o;
  o.ore = ore, o.wherein = {"t:stone"}, o.clust_scarcity = 4 * 4 * 4, o.clust_num_ores = 6, o.clust_size = 3;
  o.y_min = ymin, o.y_max = ymax;
  return o;
}

TEST(Ores, ScatterReplacesOnlyHostsWithinItsHeightsAndBiomes) {
  Field f;
  // Gives the second entry a single host that the first one does not accept.
  f.set(5, 5, 5, "t:dirt");
  OreDef o = scatter("t:coal", 2, 6);
  o.biomes = {"east"};
  OreDef everywhere = scatter("t:iron", 2, 6);
  everywhere.clust_scarcity = 2 * 2 * 2;
  everywhere.wherein = {"t:stone", "t:dirt"};
  // The order matters: coal comes first, and iron may only take what is still stone or dirt.
  f.ores({o, everywhere});
  size_t coal = 0;
  for (int32_t z = -16; z <= 95; ++z)
    for (int32_t y = -16; y <= 95; ++y)
      for (int32_t x = -16; x <= 95; ++x) {
        content_t c = f.at(x, y, z);
        if (c != f.w.id("t:coal") && c != f.w.id("t:iron")) continue;
        // Clusters are cut at the height limits and at the chunk's edge, although stone continues
        // into the margin.
        EXPECT_TRUE(y >= 2 && y <= 6 && x >= 0 && x <= 79 && z >= 0 && z <= 79) << pos_to_string(Pos{x, y, z});
        if (c == f.w.id("t:coal")) {
          ++coal;
          EXPECT_GE(x, 40) << "coal only in the east biome (where its clusters start)";
        }
      }
  EXPECT_GT(coal, 100u);
  EXPECT_GT(f.count_in_chunk("t:iron"), 100u) << "a later entry fills the hosts the earlier one left";
  EXPECT_EQ(f.count_in_chunk("t:grass"), 0u);
}

TEST(Ores, EarlierEntriesKeepTheirNodesAndEveryKindStaysInItsHosts) {
  Field f;
  OreDef layer;
  // Without noise the stratum fills its whole range, y 3 to 5, in every column.
  layer.kind = OreKind::stratum, layer.ore = "t:sandstone", layer.wherein = {"t:stone"};
  layer.y_min = 3, layer.y_max = 5;
  // Its range spans the sandstone layer, but its host is stone, so it must leave that layer whole.
  OreDef after = scatter("t:coal", 0, 9);
  after.clust_scarcity = 8;
  std::vector<OreDef> kinds{layer, after};
  for (OreKind k : {OreKind::sheet, OreKind::puff, OreKind::blob, OreKind::vein}) {
    OreDef o;
    o.kind = k, o.ore = "t:gold", o.wherein = {"t:sand"}, o.clust_scarcity = 100, o.clust_size = 5;
    o.noise_params = noise(0, 1, 20, 5, 2);
    o.noise_threshold = k == OreKind::vein ? 0.3 : 0.0;
    // The range reaches two nodes above and below the sand at y 10, so only the host check keeps
    // gold out of the stone and the air.
    o.y_min = 8, o.y_max = 12;
    kinds.push_back(o);
  }
  f.ores(kinds);
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 0; x < 80; ++x) {
      for (int32_t y = 3; y <= 5; ++y) ASSERT_EQ(f.at(x, y, z), f.w.id("t:sandstone"));
      for (int32_t y = 0; y < 80; ++y)
        if (f.at(x, y, z) == f.w.id("t:gold")) {
          ASSERT_TRUE(x >= 40 && y == 10) << "gold only where sand was";
        }
    }
  EXPECT_GT(f.count_in_chunk("t:gold"), 0u);
  EXPECT_GT(f.count_in_chunk("t:coal"), 0u);
}

// The definition is named after the node it places; tests that register two decorations rename the
// second.
DecorationDef plant(double fill) {
  DecorationDef d;
  d.name = "t:plant";
  d.place_on = {"t:dirt_with_grass"}, d.sidelen = 16, d.fill_ratio = fill, d.decoration = {"t:plant"};
  return d;
}

TEST(Decorations, FillRatioPlacesOnTheRightGroundAndReportsNotices) {
  Field f;
  f.decorate({plant(0.1)});
  size_t placed = 0;
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 0; x < 80; ++x)
      if (f.at(x, 11, z) == f.w.id("t:plant")) {
        ++placed;
        EXPECT_LT(x, 40);
      }
  // 0.1 of the 80 x 80 columns are drawn; half of them stand on grass.
  EXPECT_GT(placed, 200u);
  EXPECT_LT(placed, 340u);
  uint32_t id = *f.w.mapgen->registry.decoration_id("t:plant");
  // One notice for each placed plant: none missing, and none for a draw that failed.
  ASSERT_EQ(f.notices.decoration[id].size(), placed);
  for (const Pos& p : f.notices.decoration[id]) EXPECT_EQ(p.y, 10) << "notices name the ground node";
}

TEST(Decorations, HeightRangeColumnsAndNodeParameters) {
  Field f;
  DecorationDef high = plant(0.2);
  // The limit is compared with the ground's height, 10, and not with the plant's, 11, so nothing
  // is placed.
  high.y_min = 11; // the ground lies at 10
  DecorationDef column = plant(0.05);
  column.name = "t:column";
  column.place_on = {"t:sand"};
  column.decoration = {"t:shrub"};
  column.height = 2, column.height_max = 4;
  column.param2 = 1, column.param2_max = 3;
  f.decorate({high, column});
  EXPECT_EQ(f.count_in_chunk("t:plant"), 0u);
  std::set<int> heights, params;
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 40; x < 80; ++x) {
      int h = 0;
      // Counts upwards from the first node above the ground, so h is the full height of the
      // column.
      while (f.at(x, 11 + h, z) == f.w.id("t:shrub")) {
        params.insert(f.vm.param2[f.vm.area.index(x, 11 + h, z)]);
        ++h;
      }
      if (h) heights.insert(h);
    }
  // Requires each value from 2 to 4, so both ends of the range are included. The same goes for the
  // node parameters, 1 to 3.
  EXPECT_EQ(heights, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(params, (std::set<int>{1, 2, 3}));
}

TEST(Decorations, NeighbourConditionCountsGroundAndAboveLevels) {
  Field f;
  // Water beside the ground at (10, 10, 10); flowers one level up at (30, 11, 30).
  f.set(11, 10, 10, "t:water");
  f.set(31, 11, 30, "t:flower");
  f.set(29, 11, 30, "t:flower");
  // A ratio of 1.0 tries every column, so only the neighbour condition limits where plants appear.
  DecorationDef by_water = plant(1.0);
  by_water.spawn_by = {"t:water"}, by_water.num_spawn_by = 1;
  DecorationDef by_flowers = plant(1.0);
  by_flowers.name = "t:by_flowers";
  by_flowers.decoration = {"t:shrub"};
  // Two flowers are needed, and they stand at x 29 and 31. Only x 30 is within one node of both.
  by_flowers.spawn_by = {"group:flower"}, by_flowers.num_spawn_by = 2;
  f.decorate({by_water, by_flowers});
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 0; x < 80; ++x) {
      if (f.at(x, 11, z) == f.w.id("t:plant")) {
        // Diagonal neighbours count, so the allowed area is 3 by 3 around the water.
        EXPECT_TRUE(std::abs(x - 11) <= 1 && std::abs(z - 10) <= 1);
      }
      if (f.at(x, 11, z) == f.w.id("t:shrub")) {
        EXPECT_TRUE(x == 30 && std::abs(z - 30) <= 1);
      }
    }
  EXPECT_GT(f.count_in_chunk("t:plant"), 0u);
  EXPECT_GT(f.count_in_chunk("t:shrub"), 0u) << "x 30, z 29 to 31 see both flowers";
}

TEST(Decorations, OffsetForceSchematicAndAllFloors) {
  Field f;
  DecorationDef moss = plant(0.3);
  moss.name = "t:moss";
  // An offset of -1 aims at the ground node itself, at y 10. That spot is not air, so the
  // placement has to be forced.
  moss.decoration = {"t:moss"}, moss.place_offset_y = -1, moss.flags = deco_flags::force_placement;
  DecorationDef tree;
  tree.name = "t:tree";
  tree.kind = DecorationKind::schematic;
  tree.place_on = {"t:sand"}, tree.sidelen = 80, tree.fill_ratio = 0.002;
  Schematic s;
  s.size = {3, 2, 3};
  s.palette = {"t:leaves", "t:tree"};
  s.cells.assign(18, SchematicCell{0, 255, 0, false});
  // Cell 7 is x 1, y 0, z 1, since 1 * 6 + 0 * 3 + 1 = 7. Being forced, the trunk takes its place
  // even where leaves of an overlapping tree stand.
  s.cells[7] = {1, 255, 0, true}; // trunk in the middle of the lower layer, forced
  tree.schematic = std::make_shared<const Schematic>(s);
  tree.flags = deco_flags::place_center_x | deco_flags::place_center_z;
  f.decorate({moss, tree});
  EXPECT_GT(f.count_in_chunk("t:moss"), 100u);
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 0; x < 80; ++x)
      if (f.at(x, 10, z) == f.w.id("t:moss")) {
        EXPECT_LT(x, 40) << "moss takes the ground node's place";
      }
  uint32_t tree_id = *f.w.mapgen->registry.decoration_id("t:tree");
  ASSERT_FALSE(f.notices.decoration[tree_id].empty());
  for (const Pos& g : f.notices.decoration[tree_id])
    EXPECT_EQ(f.at(g.x, 11, g.z), f.w.id("t:tree")) << "centred on x and z over the ground position";

  Field caves;
  // Cuts a hollow through the stone, with its floor at y 3 and a roof of stone from y 7 to 9.
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 0; x < 80; ++x)
      for (int32_t y = 4; y <= 6; ++y) caves.set(x, y, z, "air");
  DecorationDef floors = plant(0.1);
  // The surface is grass and sand, so stone as the only ground leaves the cave floor as the place
  // to grow. Finding it takes the flag below, as the ground heights give the surface.
  floors.place_on = {"t:stone"};
  floors.flags = deco_flags::all_floors;
  caves.decorate({floors});
  size_t on_cave_floor = 0;
  for (int32_t z = 0; z < 80; ++z)
    for (int32_t x = 0; x < 80; ++x) on_cave_floor += caves.at(x, 4, z) == caves.w.id("t:plant");
  EXPECT_GT(on_cave_floor, 100u);
}

} // namespace
} // namespace vk::mapgen_test
