/*
 * Checks, in a full game started by the fixture, which output a filled 3x3 grid gives and how long
 * finished shapes burn as fuel. Both tests walk a table of cases and compare exactly, so a changed
 * recipe shows up as a differing item string or count. Stair grids come from one helper, the other
 * grids are written out cell by cell.
 */
#include <gtest/gtest.h>

#include "vkt_stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Lays six ingredients out as a staircase, row by row, with the empty cells on the right, or on
// the left when mirrored. Both layouts keep the order of the six, so six[1] and six[2] form the
// middle row either way. The list must hold at least six entries, since they are read without a
// size check.
std::vector<std::string> stair_pattern(const std::vector<std::string>& six, bool mirrored) {
  if (mirrored) return {"", "", six[0], "", six[1], six[2], six[3], six[4], six[5]};
  return {six[0], "", "", six[1], six[2], "", six[3], six[4], six[5]};
}

struct CraftCase {
  const char* what;
  std::vector<std::string> grid;
  const char* result;
};

} // namespace

TEST_F(VktStairsTest, ShapesAndDecoratedBlocksAreCrafted) {
  const std::string ss = "vkt_core:sandstone", carved = "vkt_core:sandstonecarved";
  const std::vector<std::string> mixed{ss, "vkt_core:sandstonesmooth", carved, ss, ss, carved};
  const std::vector<std::string> smooth2(6, "vkt_core:sandstonesmooth2");
  const std::vector<std::string> smooth(6, "vkt_core:sandstonesmooth");
  const std::string slab = "vkt_stairs:slab_sandstone", quartz = "vkt_stairs:slab_quartzblock";
  const CraftCase cases[] = {
      {"mixed sandstone", stair_pattern(mixed, false), "vkt_stairs:stair_sandstone 4"},
      {"mixed sandstone, mirrored", stair_pattern(mixed, true), "vkt_stairs:stair_sandstone 4"},
      {"smooth sandstone of its own", stair_pattern(smooth2, false), "vkt_stairs:stair_sandstonesmooth2 4"},
      {"the other smooth sandstone", stair_pattern(smooth, false), "vkt_stairs:stair_sandstone 4"},
      {"three carved sandstone", {carved, carved, carved, "", "", "", "", "", ""}, "vkt_stairs:slab_sandstone 6"},
      {"two sandstone slabs", {slab, "", "", slab, "", "", "", "", ""}, "vkt_core:sandstonecarved"},
      {"two quartz slabs", {"", quartz, "", "", quartz, "", "", "", ""}, "vkt_nether:quartz_chiseled 2"},
      {"wood stairs", stair_pattern(std::vector<std::string>(6, "vkt_core:wood"), true), "vkt_stairs:stair_wood 4"},
  };
  for (const CraftCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(craft(c.grid).item.to_string(), c.result);
  }
}

TEST_F(VktStairsTest, WoodenShapesBurnAndBarkShapesDoNot) {
  const std::pair<const char*, double> cases[] = {
      {"vkt_stairs:stair_wood", 15},        {"vkt_stairs:stair_darkwood", 15},
      {"vkt_stairs:slab_wood", 8},          {"vkt_stairs:slab_wood_double", 8},
      {"vkt_stairs:stair_tree_bark", 0},    {"vkt_stairs:slab_tree_bark", 0},
      {"vkt_stairs:stair_cobble", 0},
  };
  // A burn time of 0 stands for an item that is no fuel.
  for (const auto& [item, time] : cases) EXPECT_EQ(crafts().fuel(ItemStack(item)).time, time) << item;
}
