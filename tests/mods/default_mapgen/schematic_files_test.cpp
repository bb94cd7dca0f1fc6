// The schematic files the decoration table places: each reads, builds its
// plant from that plant's own nodes, and has the shape its row relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/map/schematic.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "mods/default/mapgen.h"
#include "support/test_server.h"

namespace vk {
namespace {

const std::string kFolder = VOXELKIT_SOURCE_DIR "/mods/default/schematics";

struct PlantFile {
  const char* file;
  std::set<std::string> nodes; // besides air
  bool fallen_log;
};

const PlantFile kPlants[] = {
    {"apple_tree.mts", {"default:tree", "default:leaves", "default:apple"}, false},
    {"apple_log.mts", {"default:tree"}, true},
    {"emergent_jungle_tree.mts", {"default:jungletree", "default:jungleleaves"}, false},
    {"jungle_tree.mts", {"default:jungletree", "default:jungleleaves"}, false},
    {"jungle_log.mts", {"default:jungletree"}, true},
    {"pine_tree.mts", {"default:pine_tree", "default:pine_needles"}, false},
    {"small_pine_tree.mts", {"default:pine_tree", "default:pine_needles"}, false},
    {"pine_log.mts", {"default:pine_tree"}, true},
    {"acacia_tree.mts", {"default:acacia_tree", "default:acacia_leaves"}, false},
    {"acacia_log.mts", {"default:acacia_tree"}, true},
    {"aspen_tree.mts", {"default:aspen_tree", "default:aspen_leaves"}, false},
    {"aspen_log.mts", {"default:aspen_tree"}, true},
    {"large_cactus.mts", {"default:cactus"}, false},
    {"papyrus.mts", {"default:papyrus"}, false},
    {"bush.mts", {"default:bush_stem", "default:bush_leaves"}, false},
    {"blueberry_bush.mts", {"default:blueberry_bush_leaves", "default:blueberry_bush_leaves_with_berries"}, false},
    {"acacia_bush.mts", {"default:acacia_bush_stem", "default:acacia_bush_leaves"}, false},
    {"pine_bush.mts", {"default:pine_bush_stem", "default:pine_bush_needles"}, false},
};

// The files come with the module's assets; a build without them has nothing to check.
bool have_folder() { return std::filesystem::is_directory(kFolder); }

TEST(DecorationSchematics, EveryScheduledFileIsKnownHere) {
  test::TestServer ts({.settings = {{"mg_name", "v7"}}, .start = false});
  ts.engine().start({ModuleDef{"default", register_mapgen_tables}});
  std::set<std::string> listed;
  for (const PlantFile& p : kPlants) listed.insert(kFolder + "/" + p.file);
  size_t schematic_rows = 0;
  for (const DecorationDef& d : ts.api().mapgen().registry.decorations()) {
    if (d.kind != DecorationKind::schematic) continue;
    ++schematic_rows;
    EXPECT_TRUE(listed.count(d.schematic_path)) << d.schematic_path;
  }
  EXPECT_EQ(schematic_rows, std::size(kPlants));
}

TEST(DecorationSchematics, FilesReadAndHoldTheirPlant) {
  if (!have_folder()) GTEST_SKIP() << "no schematics folder in this build";
  for (const PlantFile& p : kPlants) {
    SCOPED_TRACE(p.file);
    std::string error;
    auto s = load_schematic_file(kFolder + "/" + p.file, &error);
    ASSERT_TRUE(s) << error;
    std::set<std::string> used;
    for (const SchematicCell& c : s->cells)
      if (c.prob > 0) used.insert(s->palette.at(c.palette_index));
    used.erase("air");
    EXPECT_FALSE(used.empty());
    for (const auto& name : used) EXPECT_TRUE(p.nodes.count(name)) << name;
    // Centred files reach half their width past the column; the generator's
    // buffer overlaps each chunk by one map block.
    EXPECT_LE(s->size.x, 33);
    EXPECT_LE(s->size.z, 33);
    if (p.fallen_log) {
      // A fallen log lies: every trunk cell faces sideways.
      for (const SchematicCell& c : s->cells) {
        if (c.prob == 0 || s->palette.at(c.palette_index) == "air") continue;
        int axis = c.param2 / 4;
        EXPECT_TRUE(axis >= 1 && axis <= 4) << "node parameter " << int(c.param2);
      }
    }
  }
}

// Cacti and papyrus stand only on their own kind. A cell the placement may
// leave out (by its own chance or its layer's) must therefore have nothing of
// the file above it, or a stalk would float over the gap: a dropped layer
// leaves the layers above it where they are.
TEST(DecorationSchematics, ColumnPlantsNeverFloatOverALeftOutCell) {
  if (!have_folder()) GTEST_SKIP() << "no schematics folder in this build";
  for (const char* file : {"large_cactus.mts", "papyrus.mts"}) {
    SCOPED_TRACE(file);
    std::string error;
    auto s = load_schematic_file(kFolder + "/" + file, &error);
    ASSERT_TRUE(s) << error;
    auto placed = [&](int x, int y, int z) {
      const SchematicCell& c = s->cell(x, y, z);
      return c.prob > 0 && s->palette.at(c.palette_index) != "air";
    };
    auto may_be_left_out = [&](int x, int y, int z) {
      bool layer_by_chance = !s->yslice_prob.empty() && s->yslice_prob[size_t(y)] < 255;
      return layer_by_chance || s->cell(x, y, z).prob < 255;
    };
    for (int z = 0; z < s->size.z; ++z)
      for (int x = 0; x < s->size.x; ++x)
        for (int y = 0; y < s->size.y; ++y) {
          if (!placed(x, y, z) || !may_be_left_out(x, y, z)) continue;
          for (int above = y + 1; above < s->size.y; ++above)
            EXPECT_FALSE(placed(x, above, z)) << "cell " << x << "," << above << "," << z << " over a chance cell";
        }
  }
}

TEST(DecorationSchematics, EmergentJungleTreeIs32Tall) {
  if (!have_folder()) GTEST_SKIP() << "no schematics folder in this build";
  std::string error;
  auto s = load_schematic_file(kFolder + "/emergent_jungle_tree.mts", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->size.y, 32);
}

} // namespace
} // namespace vk
