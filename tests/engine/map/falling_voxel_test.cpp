/*
 * Places nodes on a small loaded map, asks for support checks by hand and verifies what falls,
 * what drops as an item and what stays. Placing a node starts no fall by itself, so each test
 * builds its scene first and then triggers the check. Falls and drops leave the map through
 * replaceable callbacks, which the tests use to record them. The last two tests use the plain map
 * fixture for bulk area writes and schematic placement.
 */
#include "map_fixture.h"

#include "engine/core/files.h"

using namespace vk;
using namespace vk::test;

namespace {

class FallingTest : public MapTest {
protected:
  FallingTest() {
    ItemDef sand = node_def("t:sand");
    sand.groups["falling_node"] = 1;
    // Records the cells in call order, so a test can tell which sand landed first.
    sand.on_construct = [this](Pos p) { constructed.push_back(p); };
    reg(sand);
    ItemDef sapling = clear_node("t:sapling");
    sapling.groups["attached_node"] = 1;
    reg(sapling);
    ItemDef sign = clear_node("t:sign");
    sign.groups["attached_node"] = 1;
    sign.paramtype2 = ParamType2::wallmounted;
    // Differs from the sign's own name, so a drop of "t:dirt 2" proves that the drop spec was
    // used.
    sign.drop = DropSpec::of("t:dirt 2");
    reg(sign);
    emerge({0, 0, 0}, {15, 15, 15});
    // This floor at y = 0 supports whatever stands at y = 1; anything higher needs a support of
    // its own.
    fill({0, 0, 0}, {15, 0, 15}, "t:stone");
  }
  std::vector<Pos> constructed;
};

} // namespace

TEST_F(FallingTest, UnsupportedFallingNodeLandsWithItsMetadataAndConstruct) {
  // The map's own landing, without the falling-block entity the engine wires in.
  world.set_falling_handler([this](const Pos& from, const Node& n, const NodeMeta& m) { world.land_falling_node(from, n, m); });
  world.set_node({4, 1, 4}, Node{"t:glass"});
  world.set_node({4, 8, 4}, Node{"t:sand"});
  world.set_node({4, 9, 4}, Node{"t:sand"});
  world.meta_for_write({4, 8, 4})->set_string("owner", "sam");
  // Forgets whatever placing the sand recorded, so the comparison below sees the landings alone.
  constructed.clear();
  world.check_for_falling({4, 8, 4});
  EXPECT_EQ(name_at({4, 8, 4}), "air");
  EXPECT_EQ(name_at({4, 9, 4}), "air");
  // The glass fills y = 1, so the first sand comes to rest at y = 2 and the second on top of it at
  // y = 3.
  EXPECT_EQ(name_at({4, 2, 4}), "t:sand");
  EXPECT_EQ(name_at({4, 3, 4}), "t:sand"); // the one above followed
  ASSERT_NE(world.find_meta({4, 2, 4}), nullptr);
  EXPECT_EQ(world.find_meta({4, 2, 4})->get_string("owner"), "sam");
  EXPECT_EQ(constructed, (std::vector<Pos>{{4, 2, 4}, {4, 3, 4}}));
  // A supported one stays; the falling hook can be replaced.
  std::vector<Pos> started;
  // This handler only records and lands nothing, so the start of a fall is seen apart from its
  // end.
  world.set_falling_handler([&](const Pos& from, const Node&, const NodeMeta&) { started.push_back(from); });
  world.set_node({6, 1, 6}, Node{"t:sand"});
  world.check_for_falling({6, 1, 6});
  EXPECT_TRUE(started.empty());
  world.set_node({6, 5, 6}, Node{"t:sand"});
  // The checked cell is air; the sand is found directly below it, at y = 5.
  world.check_for_falling({6, 6, 6}); // checks the neighbours too
  EXPECT_EQ(started, (std::vector<Pos>{{6, 5, 6}}));
}

// The single check looks at its one cell and follows nothing: the sand
// above a falling one stays, as does an unsupported neighbour.
TEST_F(FallingTest, SingleCheckLooksAtOneCellOnly) {
  std::vector<Pos> started;
  world.set_falling_handler([&](const Pos& from, const Node&, const NodeMeta&) { started.push_back(from); });
  world.set_node({3, 5, 3}, Node{"t:sand"});
  world.set_node({3, 6, 3}, Node{"t:sand"});
  world.set_node({4, 5, 3}, Node{"t:sand"});
  world.set_node({7, 1, 7}, Node{"t:sand"});
  EXPECT_FALSE(world.check_single_for_falling({7, 1, 7})); // supported
  EXPECT_FALSE(world.check_single_for_falling({3, 4, 3})); // air
  EXPECT_TRUE(world.check_single_for_falling({3, 5, 3}));
  EXPECT_EQ(started, (std::vector<Pos>{{3, 5, 3}}));
  EXPECT_EQ(name_at({3, 6, 3}), "t:sand");
  EXPECT_EQ(name_at({4, 5, 3}), "t:sand");
  std::vector<std::pair<Vec3d, ItemStack>> drops;
  world.set_item_dropper([&](const Vec3d& pos, const ItemStack& stack) { drops.emplace_back(pos, stack); });
  // Has air below it, so as an attached node without a wall direction it is unsupported.
  world.set_node({9, 4, 9}, Node{"t:sapling"});
  EXPECT_TRUE(world.check_single_for_falling({9, 4, 9}));
  EXPECT_EQ(name_at({9, 4, 9}), "air");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].second.to_string(), "t:sapling");
}

TEST_F(FallingTest, AttachedNodesDropWhenTheirSupportGoes) {
  std::vector<std::pair<Vec3d, ItemStack>> drops;
  world.set_item_dropper([&](const Vec3d& pos, const ItemStack& stack) { drops.emplace_back(pos, stack); });
  world.set_node({2, 1, 2}, Node{"t:dirt"});
  world.set_node({2, 2, 2}, Node{"t:sapling"});
  world.set_node({5, 3, 5}, Node{"t:stone"});
  world.set_node({4, 3, 5}, Node{"t:sign", 0, 2}); // hangs on the wall at +x
  // Both supports are still in place, so these checks must change nothing; the two drops counted
  // later then come from the removals.
  world.check_for_falling({2, 2, 2});
  world.check_for_falling({4, 3, 5});
  EXPECT_EQ(name_at({2, 2, 2}), "t:sapling");
  EXPECT_EQ(name_at({4, 3, 5}), "t:sign");
  world.remove_node({2, 1, 2});
  // The check starts at the emptied cell and reaches the attached node as its neighbour: the
  // sapling above here, the sign on the -x side below.
  world.check_for_falling({2, 1, 2});
  world.remove_node({5, 3, 5});
  world.check_for_falling({5, 3, 5});
  EXPECT_EQ(name_at({2, 2, 2}), "air");
  EXPECT_EQ(name_at({4, 3, 5}), "air");
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(drops[0].second.to_string(), "t:sapling");
  EXPECT_EQ(drops[1].second.to_string(), "t:dirt 2");
}

TEST_F(MapTest, VoxelBufferReadsGeneratesAndWritesWithoutOperations) {
  int ops = 0;
  ItemDef a = node_def("t:a");
  // Both callbacks share one counter, so a single zero later rules out constructs and destructs
  // alike.
  a.on_construct = a.on_destruct = [&](Pos) { ++ops; };
  reg(a);
  VoxelBuffer buf = world.read_area({20, 0, 0}, {-3, 5, 2}); // corners in any order; blocks emerge first
  // The corners are sorted on each axis: x from -3 to 20, y from 0 to 5, z from 0 to 2.
  EXPECT_EQ(buf.area.min, (Pos{-3, 0, 0}));
  EXPECT_EQ(buf.content[buf.area.index({0, 0, 0})], CONTENT_AIR);
  EXPECT_FALSE(world.box_has_unloaded({-3, 0, 0}, {20, 5, 2}));
  world.set_node({1, 1, 1}, Node{"t:a"});
  world.set_node({2, 1, 1}, Node{"t:a"});
  world.meta_for_write({1, 1, 1})->set_string("k", "1");
  world.meta_for_write({2, 1, 1})->set_string("k", "2");
  world.start_timer({1, 1, 1}, 3);
  world.start_timer({2, 1, 1}, 3);
  // Placing the two nodes may have counted; from here only the bulk write could.
  ops = 0;
  buf = world.read_area({0, 0, 0}, {4, 4, 4});
  content_t stone = server.engine().items.content_id("t:stone");
  content_t lamp = server.engine().items.content_id("t:lamp");
  buf.content[buf.area.index({1, 1, 1})] = stone;      // renamed: loses metadata and timer
  buf.param2[buf.area.index({2, 1, 1})] = 3;           // same name: keeps them
  buf.content[buf.area.index({3, 3, 3})] = lamp;
  buf.content[buf.area.index({0, 0, 0})] = CONTENT_IGNORE; // never written
  // Set after the area was read, so the dirt survives only if the write skips the ignore cell.
  world.set_node({0, 0, 0}, Node{"t:dirt"});
  world.write_area(buf);
  EXPECT_EQ(ops, 0);
  EXPECT_EQ(name_at({1, 1, 1}), "t:stone");
  EXPECT_EQ(world.find_meta({1, 1, 1}), nullptr);
  EXPECT_FALSE(world.get_timer({1, 1, 1}));
  EXPECT_EQ(world.get_node({2, 1, 1}).param2, 3);
  EXPECT_EQ(world.find_meta({2, 1, 1})->get_string("k"), "2");
  EXPECT_TRUE(world.get_timer({2, 1, 1}));
  EXPECT_EQ(name_at({0, 0, 0}), "t:dirt");
  // The lamp gives 14 in its own cell and one less a step away; time 0.0 keeps daylight out of the
  // value.
  EXPECT_EQ(*world.get_light({3, 3, 4}, 0.0), 13); // light follows the write
}

TEST_F(MapTest, SchematicPlacementAtACorner) {
  TempDir dir;
  Schematic s;
  s.size = {2, 1, 1};
  s.palette = {"t:stone", "t:dirt"};
  // The first number picks the palette entry, so x = 0 is stone and x = 1 is dirt; the final true
  // forces the dirt cell.
  s.cells = {SchematicCell{0}, SchematicCell{1, 255, 0, true}};
  ASSERT_TRUE(write_file_atomic(dir.file("s.json"), serialize_schematic(s)));
  world.emerge_area({0, 0, 0}, {0, 0, 0});
  world.set_node({6, 1, 1}, Node{"t:glass"});
  world.set_node({5, 1, 1}, Node{"t:glass"});
  // With the last argument false, only the forced cell may replace the glass.
  EXPECT_EQ(world.place_schematic_file({5, 1, 1}, dir.file("s.json"), "0", false), true);
  EXPECT_EQ(name_at({5, 1, 1}), "t:glass"); // unforced cell keeps what is there
  EXPECT_EQ(name_at({6, 1, 1}), "t:dirt");  // forced cell replaces it
  // Turned, the 2 x 1 x 1 schematic covers z = 1 to 2 and still starts at the given corner: x = 0
  // lands at z = 2, x = 1 at z = 1.
  EXPECT_EQ(world.place_schematic_file({5, 3, 1}, dir.file("s.json"), "90", true), true);
  EXPECT_EQ(name_at({5, 3, 2}), "t:stone"); // a quarter turn: x runs along -z
  EXPECT_EQ(name_at({5, 3, 1}), "t:dirt");
  // A readable file that cannot be placed there answers false; a missing file or a turn of 45
  // degrees answers with no value at all.
  EXPECT_EQ(world.place_schematic_file({31000, 0, 0}, dir.file("s.json"), "0", true), false);
  EXPECT_EQ(world.place_schematic_file({0, 0, 0}, dir.file("missing.json"), "0", true), std::nullopt);
  EXPECT_EQ(world.place_schematic_file({0, 0, 0}, dir.file("s.json"), "45", true), std::nullopt);
}
