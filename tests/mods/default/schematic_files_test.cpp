#include <gtest/gtest.h>

#include <filesystem>

#include "engine/map/schematic.h"

using namespace vk;

namespace {

const std::string kFolder = VOXELKIT_SOURCE_DIR "/mods/default/schematics/";

// A growth schematic: where it is placed from the sapling, and the box the
// placement of its sapling keeps free of protection.
struct Growth {
  const char* file;
  Pos corner;             // of the schematic, relative to the sapling
  Pos box_min, box_max;   // the sapling's placement box
};

const Growth kGrowths[] = {
    {"apple_tree_from_sapling.mts", {-3, -1, -3}, {-3, 1, -3}, {3, 6, 3}},
    {"jungle_tree_from_sapling.mts", {-2, -1, -2}, {-2, 1, -2}, {2, 15, 2}},
    {"emergent_jungle_tree_from_sapling.mts", {-3, -5, -3}, {-3, -5, -3}, {3, 31, 3}},
    {"pine_tree_from_sapling.mts", {-2, -1, -2}, {-2, 1, -2}, {2, 14, 2}},
    {"small_pine_tree_from_sapling.mts", {-2, -1, -2}, {-2, 1, -2}, {2, 14, 2}},
    {"snowy_pine_tree_from_sapling.mts", {-2, -1, -2}, {-2, 1, -2}, {2, 14, 2}},
    {"snowy_small_pine_tree_from_sapling.mts", {-2, -1, -2}, {-2, 1, -2}, {2, 14, 2}},
    {"acacia_tree_from_sapling.mts", {-4, -1, -4}, {-4, 1, -4}, {4, 7, 4}},
    {"aspen_tree_from_sapling.mts", {-2, -1, -2}, {-2, 1, -2}, {2, 12, 2}},
    {"bush.mts", {-1, -1, -1}, {-1, 0, -1}, {1, 1, 1}},
    {"blueberry_bush.mts", {-1, 0, -1}, {-1, 0, -1}, {1, 1, 1}},
    {"acacia_bush.mts", {-1, -1, -1}, {-1, 0, -1}, {1, 1, 1}},
    {"pine_bush.mts", {-1, -1, -1}, {-1, 0, -1}, {1, 1, 1}},
    {"large_cactus.mts", {-2, -1, -2}, {-2, -1, -2}, {2, 5, 2}},
};

const char* kDecorations[] = {
    "apple_tree.mts", "apple_log.mts", "emergent_jungle_tree.mts", "jungle_tree.mts", "jungle_log.mts",
    "pine_tree.mts", "small_pine_tree.mts", "pine_log.mts", "acacia_tree.mts", "acacia_log.mts",
    "aspen_tree.mts", "aspen_log.mts", "large_cactus.mts", "papyrus.mts", "bush.mts", "blueberry_bush.mts",
    "acacia_bush.mts", "pine_bush.mts",
};

Schematic load(const std::string& file) {
  std::string error;
  auto s = load_schematic_file(kFolder + file, &error);
  EXPECT_TRUE(s) << error;
  return s ? *s : Schematic{};
}

} // namespace

TEST(DefaultSchematics, EveryFileReadsAndNamesOnlyBaseNodes) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
    if (entry.path().extension() != ".mts") continue;
    ++files;
    Schematic s = load(entry.path().filename().string());
    for (const auto& name : s.palette)
      EXPECT_TRUE(name == "air" || name.rfind("default:", 0) == 0) << entry.path() << ": " << name;
  }
  EXPECT_EQ(files, 27); // 9 grown only from saplings, 18 placed by the map generator
  for (const char* d : kDecorations) EXPECT_TRUE(std::filesystem::exists(kFolder + d)) << d;
}

TEST(DefaultSchematics, GrowthForcesANodeIntoTheSaplingCell) {
  for (const auto& g : kGrowths) {
    Schematic s = load(g.file);
    const Pos at = Pos{0, 0, 0} - g.corner; // the sapling's cell inside the file
    ASSERT_TRUE(at.x < s.size.x && at.y < s.size.y && at.z < s.size.z) << g.file;
    const SchematicCell& cell = s.cell(at.x, at.y, at.z);
    EXPECT_TRUE(cell.force) << g.file;
    EXPECT_EQ(cell.prob, 255) << g.file;
    EXPECT_NE(s.palette[cell.palette_index], "air") << g.file;
    if (!s.yslice_prob.empty()) {
      EXPECT_EQ(s.yslice_prob[size_t(at.y)], 255) << g.file;
    }
  }
}

TEST(DefaultSchematics, GrowthStaysInsideTheCheckedBox) {
  // Whatever a growth may place lies in the box its placement asked the
  // protection about, or in the sapling's own cell (checked on its own); the
  // boxes are symmetric about the sapling, so this holds in every rotation.
  for (const auto& g : kGrowths) {
    Schematic s = load(g.file);
    for (int z = 0; z < s.size.z; ++z)
      for (int y = 0; y < s.size.y; ++y)
        for (int x = 0; x < s.size.x; ++x) {
          const SchematicCell& c = s.cell(x, y, z);
          if (c.prob == 0) continue;
          const Pos rel = g.corner + Pos{x, y, z};
          const bool in_box = rel.x >= g.box_min.x && rel.x <= g.box_max.x && rel.y >= g.box_min.y &&
                              rel.y <= g.box_max.y && rel.z >= g.box_min.z && rel.z <= g.box_max.z;
          EXPECT_TRUE(in_box || (rel == Pos{0, 0, 0}))
              << g.file << " places at " << rel.x << "," << rel.y << "," << rel.z;
        }
  }
}
