/*
 * Checks that schematics, small boxes of nodes written as JSON, are parsed, written back, turned
 * and placed into a voxel buffer. The placement tests share one path: a small item registry is
 * built, the JSON is parsed without it, and place_schematic then gets the registry along with the
 * buffer, so palette names meet content ids only at placing. The tests then read the buffer's
 * content and param2 back by cell. Generators have fixed seeds, so runs repeat.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/core/rotation.h"
#include "engine/map/schematic.h"

using namespace vk;

namespace {

// The param2 kind matters to the rotation tests: a node must be registered as facedir for its
// facing to be turned with the schematic.
ItemRegistry registry_with(std::initializer_list<std::pair<const char*, ParamType2>> nodes) {
  ItemRegistry r;
  for (auto [name, p2] : nodes) {
    ItemDef d;
    d.name = name;
    d.type = ItemType::node;
    d.paramtype2 = p2;
    r.register_item(d);
  }
  return r;
}

// A 2x1x3 strip: "t:a" at local (0,0,0), "t:b" facing 0 at (1,0,2), air elsewhere (never placed).
const char* kStrip = R"({"size":[2,1,3],"palette":["air","t:a","t:b"],
  "cells":[1,[0,0,0,0], [0,0,0,0],[0,0,0,0], [0,0,0,0],[2,255,0,0]]})";

} // namespace

TEST(Schematic, ParseRefusesMalformedFiles) {
  // Among these are a cell naming palette index 1 when only index 0 exists, one cell for a volume
  // of two, and two layer chances for a single layer.
  const char* bad[] = {
      "not json", "[]", R"({"size":[0,1,1],"palette":["air"],"cells":[]})",
      R"({"size":[1,1,1],"palette":["air"],"cells":[1]})",
      R"({"size":[1,1,1],"palette":["bad name"],"cells":[0]})",
      R"({"size":[1,1,2],"palette":["air"],"cells":[0]})",
      R"({"size":[1,1,1],"palette":["air"],"cells":[[0,300,0,0]]})",
      R"({"size":[1,1,1],"palette":["air"],"cells":[0],"yslice_prob":[1,2]})",
      R"({"size":[999,1,1],"palette":["air"],"cells":[0]})",
  };
  for (const char* text : bad) {
    // Declared anew for each text, so a message left by the previous one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(parse_schematic(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  auto s = parse_schematic(kStrip, &error);
  ASSERT_TRUE(s) << error;
  auto again = parse_schematic(serialize_schematic(*s), &error);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->cells.size(), 6u);
  EXPECT_EQ(again->cell(1, 0, 2).palette_index, 2);
}

TEST(Schematic, RotationTurnsCellsAndFacing) {
  auto items = registry_with({{"t:a", ParamType2::none}, {"t:b", ParamType2::facedir}});
  auto s = *parse_schematic(kStrip, nullptr);
  struct Case { int turns; Pos a, b; uint8_t facing; };
  // Local (x, z) turns to (z, sx-1-x) per quarter turn.
  const Case cases[] = {
      {0, {0, 0, 0}, {1, 0, 2}, 0},
      {1, {0, 0, 1}, {2, 0, 0}, 1},
      {2, {1, 0, 2}, {0, 0, 0}, 2},
      {3, {2, 0, 0}, {0, 0, 1}, 3},
  };
  for (const auto& c : cases) {
    // Four cells along both x and z, so the strip of three fits whichever way it is turned. A new
    // buffer per case keeps earlier placements out of the count.
    VoxelBuffer buf(VoxelArea({0, 0, 0}, {3, 0, 3}));
    PcgRandom rng(1);
    EXPECT_TRUE(place_schematic(buf, s, {0, 0, 0}, c.turns, false, items, rng));
    EXPECT_EQ(buf.content[buf.area.index(c.a)], items.content_id("t:a")) << c.turns;
    size_t bi = buf.area.index(c.b);
    EXPECT_EQ(buf.content[bi], items.content_id("t:b")) << c.turns;
    EXPECT_EQ(buf.param2[bi], c.facing) << c.turns;
    int placed = 0;
    for (auto id : buf.content) placed += id != CONTENT_AIR;
    EXPECT_EQ(placed, 2) << "prob-0 air cells leave the buffer alone";
  }
  EXPECT_EQ(rotated_size(s, 1), (Pos{3, 1, 2}));
}

// A trunk lying along x (facing 12) lies along z after a quarter turn.
TEST(Schematic, RotationTurnsLyingFacings) {
  auto items = registry_with({{"t:b", ParamType2::facedir}});
  auto s = *parse_schematic(R"({"size":[1,1,1],"palette":["t:b"],"cells":[[0,255,12,1]]})", nullptr);
  VoxelBuffer buf(VoxelArea({0, 0, 0}, {0, 0, 0}));
  PcgRandom rng(1);
  ASSERT_TRUE(place_schematic(buf, s, {0, 0, 0}, 1, false, items, rng));
  // The facing is the axis times 4 plus the turn about it: 12 is axis 3, and the quarter turn must
  // give 8 to 11, axis 2. Adding 1, as for upright facings, would give 13 and stay on axis 3.
  EXPECT_EQ(buf.param2[0] / 4, 2); // axis -z
  EXPECT_EQ(buf.param2[0], turn_facedir_about_y(12, 1));
}

// A column whose middle layer is left out by its chance comes out one
// shorter, without a gap: the layer above it comes down.
TEST(Schematic, ALeftOutLayerLowersTheLayersAboveIt) {
  auto items = registry_with({{"t:a", ParamType2::none}, {"t:b", ParamType2::none}});
  auto s = *parse_schematic(R"({"size":[1,3,1],"palette":["t:a","t:b"],"cells":[0,0,1],"yslice_prob":[255,0,255]})",
                            nullptr);
  VoxelBuffer buf(VoxelArea({0, 0, 0}, {0, 2, 0}));
  PcgRandom rng(1);
  ASSERT_TRUE(place_schematic(buf, s, {0, 0, 0}, 0, false, items, rng));
  EXPECT_EQ(buf.content[buf.area.index({0, 0, 0})], items.content_id("t:a"));
  // A gap would leave air here and "t:b" at y = 2.
  EXPECT_EQ(buf.content[buf.area.index({0, 1, 0})], items.content_id("t:b"));
  EXPECT_EQ(buf.content[buf.area.index({0, 2, 0})], CONTENT_AIR);
}

TEST(Schematic, UnforcedCellsKeepExistingNodesAndOutsideIsReported) {
  auto items = registry_with({{"t:a", ParamType2::none}, {"t:b", ParamType2::none}, {"t:stone", ParamType2::none}});
  // The fourth number of a cell is its force flag: "t:b" replaces the stone, the bare "t:a" does
  // not.
  auto s = *parse_schematic(R"({"size":[2,1,1],"palette":["t:a","t:b"],"cells":[0,[1,255,0,1]]})", nullptr);
  VoxelBuffer buf(VoxelArea({0, 0, 0}, {1, 0, 0}), items.content_id("t:stone"));
  PcgRandom rng(1);
  EXPECT_TRUE(place_schematic(buf, s, {0, 0, 0}, 0, false, items, rng));
  EXPECT_EQ(buf.content[0], items.content_id("t:stone"));
  EXPECT_EQ(buf.content[1], items.content_id("t:b"));
  // The same buffer again: the force argument now overrides the unforced cell, which still held
  // stone.
  EXPECT_TRUE(place_schematic(buf, s, {0, 0, 0}, 0, true, items, rng));
  EXPECT_EQ(buf.content[0], items.content_id("t:a"));
  // From x = 1 the second cell falls on x = 2, past the buffer's last cell.
  EXPECT_FALSE(place_schematic(buf, s, {1, 0, 0}, 0, true, items, rng));
  PcgRandom r2(3);
  EXPECT_EQ(parse_rotation("90", r2), 1);
  EXPECT_FALSE(parse_rotation("45", r2));
  int turns = *parse_rotation("random", r2);
  EXPECT_GE(turns, 0);
  EXPECT_LE(turns, 3);
}
