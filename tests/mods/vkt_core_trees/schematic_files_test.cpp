/*
 * Checks the tree schematics on disk against one hand-kept table of file names, offsets, trunks
 * and footprints. Three tests read the files as data: the folder's contents and node names, the
 * trunk cells with the soil layer below them, and the forced cells. The fixture test instead
 * places each file in a world over planted saplings and looks at the resulting nodes. All of them
 * find the saplings by one conversion, subtracting the table's offset from a cell relative to the
 * growing sapling.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/map/schematic.h"
#include "trees_fixture.h"

using namespace vk;

namespace {

// The macro must expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string kFolder = VOXELKIT_SOURCE_DIR "/mods/vkt_core/schematics/";

// Every file the generators place, the corner offset they place it at, the
// trunk it stands on and whether it is turned at random.
struct TreeFile {
  std::string file;
  // Added to the growing sapling's position to give the file's lowest corner, so {-2, -1, -2} puts
  // that sapling at cell (2, 1, 2) of the file.
  Pos offset;
  const char* trunk;
  bool square; // grown from a 2x2 square of saplings
  bool rotated;
};

std::vector<TreeFile> tree_files() {
  std::vector<TreeFile> out = {
      {"vkt_core_oak_classic.mts", {-2, -1, -2}, "vkt_core:tree", false, true},
      {"vkt_core_oak_balloon.mts", {-2, -1, -2}, "vkt_core:tree", false, true},
      {"vkt_core_birch.mts", {-2, -1, -2}, "vkt_core:birchtree", false, true},
      {"vkt_core_dark_oak.mts", {-3, -1, -4}, "vkt_core:darktree", true, true},
      {"vkt_core_jungle_tree.mts", {-2, -1, -2}, "vkt_core:jungletree", false, true},
  };
  for (int n = 1; n <= 4; ++n)
    out.push_back({"vkt_core_oak_large_" + std::to_string(n) + ".mts",
                   n % 2 ? Pos{-3, -1, -3} : Pos{-4, -1, -4}, "vkt_core:tree", false, true});
  for (int n = 1; n <= 3; ++n)
    out.push_back({"vkt_core_spruce_" + std::to_string(n) + ".mts", {-3, -1, -3}, "vkt_core:sprucetree", false, false});
  for (int n = 1; n <= 4; ++n)
    out.push_back(
        {"vkt_core_spruce_huge_" + std::to_string(n) + ".mts", {-4, -1, -5}, "vkt_core:sprucetree", true, false});
  for (int n = 1; n <= 7; ++n) {
    // Files 2 and 3 get -4, 1 and 5 get -5, and 4, 6 and 7 get -3.
    const Pos offset = (n == 2 || n == 3) ? Pos{-4, -1, -4} : (n == 1 || n == 5) ? Pos{-5, -1, -5} : Pos{-3, -1, -3};
    out.push_back({"vkt_core_acacia_" + std::to_string(n) + ".mts", offset, "vkt_core:acaciatree", false, true});
  }
  for (int n = 1; n <= 2; ++n)
    out.push_back({"vkt_core_jungle_tree_huge_" + std::to_string(n) + ".mts", {-6, -1, -7}, "vkt_core:jungletree",
                   true, true});
  return out;
}

// The sapling cells relative to the sapling that grows (the square's anchor).
std::vector<Pos> sapling_cells(bool square) {
  if (!square) return {{0, 0, 0}};
  // The square extends towards +x and -z from the anchor.
  return {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, -1}};
}

class SchematicPlacement : public test::TreesTest {
protected:
  void clear() {
    // The box starts at y 0, so the soil under the saplings is wiped too and has to be planted
    // again before each placement.
    VoxelBuffer air = world().read_area({-16, 0, -16}, {16, 40, 16});
    std::fill(air.content.begin(), air.content.end(), CONTENT_AIR);
    world().write_area(air);
  }
};

Schematic load(const std::string& file) {
  std::string error;
  auto s = load_schematic_file(kFolder + file, &error);
  EXPECT_TRUE(s) << error;
  // After a failed load the caller still gets a valid one-cell schematic, so the failure is
  // reported and the loop over the files can go on.
  return s ? *s : Schematic{{1, 1, 1}, {"air"}, {SchematicCell{}}, {}};
}

} // namespace

TEST(VktCoreSchematics, EveryFileLoadsAndNamesOnlyExtendedNodes) {
  std::set<std::string> expected;
  for (const TreeFile& t : tree_files()) expected.insert(t.file);
  std::set<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder))
    if (entry.path().extension() == ".mts") present.insert(entry.path().filename().string());
  // Comparing whole sets catches a listed file that is absent as well as a stray .mts file the
  // table lacks.
  EXPECT_EQ(present, expected);
  for (const std::string& file : present) {
    const Schematic s = load(file);
    for (const std::string& name : s.palette)
      EXPECT_TRUE(name == "air" || name.rfind("vkt_core:", 0) == 0) << file << ": " << name;
  }
}

// Every tree forces its trunk into each sapling cell; the layer below (the
// soil) is never placed.
TEST(VktCoreSchematics, EveryTreeForcesItsTrunkIntoTheSaplingCells) {
  for (const TreeFile& t : tree_files()) {
    SCOPED_TRACE(t.file);
    const Schematic s = load(t.file);
    EXPECT_EQ(s.size.x, s.size.z) << "a square footprint turns onto itself";
    for (const Pos& d : sapling_cells(t.square)) {
      // For the dark oak, offset {-3, -1, -4}, the four saplings fall on x 3 to 4 and z 3 to 4, at
      // y 1.
      const Pos in_file = d - t.offset;
      // A fatal check, because the cell is read with these coordinates right after it.
      ASSERT_TRUE(in_file.x >= 0 && in_file.x < s.size.x && in_file.z >= 0 && in_file.z < s.size.z);
      const SchematicCell& cell = s.cell(in_file.x, in_file.y, in_file.z);
      EXPECT_TRUE(cell.force);
      EXPECT_EQ(cell.prob, 255);
      EXPECT_EQ(s.palette[cell.palette_index], t.trunk);
    }
    // Every offset has y -1, so layer 0 of a file lands on the soil, one below the saplings.
    for (int z = 0; z < s.size.z; ++z)
      for (int x = 0; x < s.size.x; ++x) EXPECT_EQ(s.cell(x, 0, z).prob, 0) << "soil at " << x << "," << z;
    EXPECT_TRUE(s.yslice_prob.empty());
  }
}

// Placed as the generators place them, in every quarter turn they may draw,
// the trees replace exactly their saplings and stand over them.
TEST_F(SchematicPlacement, TreesReplaceTheirSaplingsInEveryTurn) {
  const Pos p{0, 1, 0};
  for (const TreeFile& t : tree_files()) {
    const Schematic s = load(t.file);
    for (int turns = 0; turns < (t.rotated ? 4 : 1); ++turns) {
      SCOPED_TRACE(t.file + " turned " + std::to_string(turns));
      clear();
      for (const Pos& d : sapling_cells(t.square)) plant(p + d, "vkt_core:sapling");
      world().place_schematic_at(p + t.offset, s, turns, false);
      // The same cells are checked whatever the turn, so a 2x2 trunk must turn onto itself about
      // the footprint's centre.
      for (const Pos& d : sapling_cells(t.square)) {
        EXPECT_EQ(at(p + d), t.trunk);
        EXPECT_EQ(at(p + d + Pos{0, 1, 0}), t.trunk);
        EXPECT_EQ(at(p + d - Pos{0, 1, 0}), "vkt_core:dirt_with_grass");
      }
    }
  }
}

// Only the sapling cells are forced: the rest of a tree fills free cells only.
TEST(VktCoreSchematics, NothingElseIsForced) {
  for (const TreeFile& t : tree_files()) {
    const Schematic s = load(t.file);
    std::set<Pos> allowed;
    // This only rules out extra forced cells; that the sapling cells are forced is checked by the
    // trunk test.
    for (const Pos& d : sapling_cells(t.square)) allowed.insert(d - t.offset);
    for (int z = 0; z < s.size.z; ++z)
      for (int y = 0; y < s.size.y; ++y)
        for (int x = 0; x < s.size.x; ++x)
          if (s.cell(x, y, z).force) {
            EXPECT_TRUE(allowed.count(Pos{x, y, z})) << t.file << " forces " << x << "," << y << "," << z;
          }
  }
}
