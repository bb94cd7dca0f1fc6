/*
 * Starts a server with vkt_init alone for each set of settings and compares the world layers it
 * publishes with fixed heights. vars_for does the starting and hands back the values,
 * expect_shared_bands checks what holds in normal and classic superflat worlds alike, and the
 * tests add the numbers in which the two differ. Most differences follow from the bottom of the
 * overworld, which is -62 normally and derived from the ground level in classic mode.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mods/vkt_init/vkt_vars.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Returns a copy, because the table belongs to a server that is gone when this function returns.
VktVars vars_for(std::vector<std::pair<std::string, std::string>> settings) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_init"}, .settings = std::move(settings)});
  auto* vars = ts.api().modules().table<VktVars>("vkt_vars");
  // Throws because an ASSERT cannot be used in a function that returns a value.
  if (!vars) throw std::runtime_error("vkt_vars missing");
  return *vars;
}

// The Nether heights are fixed, while several others move with the overworld's bottom. For -62 the
// official top is 194, the End's top -2062 and the barrier's lower edge -2073; for 5 they are 261,
// -1995 and -2006.
void expect_shared_bands(const VktVars& v) {
  EXPECT_EQ(v.mg_overworld_max, 31000);
  EXPECT_EQ(v.mg_overworld_max_official, v.mg_overworld_min + 256);
  EXPECT_EQ(v.mg_bedrock_overworld_min, v.mg_overworld_min);
  EXPECT_EQ(v.mg_nether_min, -29067);
  EXPECT_EQ(v.mg_nether_max, -28939);
  EXPECT_EQ(v.mg_bedrock_nether_bottom_min, -29067);
  EXPECT_EQ(v.mg_bedrock_nether_top_max, -28939);
  EXPECT_EQ(v.mg_end_min, -27073);
  EXPECT_EQ(v.mg_end_max_official, -26817);
  EXPECT_EQ(v.mg_end_max, v.mg_overworld_min - 2000);
  EXPECT_EQ(v.mg_end_platform_pos, Vec3d(100, -26999, 0));
  EXPECT_EQ(v.mg_realm_barrier_overworld_end_max, v.mg_end_max);
  // Both edges belong to the barrier, so a difference of 11 makes it 12 nodes thick.
  EXPECT_EQ(v.mg_realm_barrier_overworld_end_min, v.mg_end_max - 11);
}

} // namespace

TEST(VktVars, NormalWorldLayers) {
  for (const char* generator : {"v7", "flat"}) {
    SCOPED_TRACE(generator);
    VktVars v = vars_for({{"mg_name", generator}});
    expect_shared_bands(v);
    EXPECT_EQ(v.mg_overworld_min, -62);
    EXPECT_EQ(v.mg_overworld_max_official, 194);
    // Rough bedrock takes five layers, -62 to -58, and lava reaches ten above the bottom.
    EXPECT_EQ(v.mg_bedrock_overworld_max, -58);
    EXPECT_EQ(v.mg_lava_overworld_max, -52);
    EXPECT_TRUE(v.mg_lava);
    EXPECT_TRUE(v.mg_bedrock_is_rough);
    EXPECT_EQ(v.mg_bedrock_nether_bottom_max, -29063);
    EXPECT_EQ(v.mg_bedrock_nether_top_min, -28943);
    EXPECT_EQ(v.mg_lava_nether_max, -29036);
    EXPECT_EQ(v.mg_end_max, -2062);
    EXPECT_EQ(v.mg_realm_barrier_overworld_end_min, -2073);
  }
}

TEST(VktVars, FlatNetherFieldsOnlyInFlatWorlds) {
  VktVars other = vars_for({{"mg_name", "v7"}});
  // These two fields are set only under the flat generator; with another one, or none named, they
  // test as false.
  EXPECT_FALSE(other.mg_flat_nether_floor);
  EXPECT_FALSE(other.mg_flat_nether_ceiling);
  VktVars unset = vars_for({});
  EXPECT_FALSE(unset.mg_flat_nether_floor);

  VktVars flat = vars_for({{"mg_name", "flat"}});
  // The floor lies 31 above the bedrock's top at -29063, and the ceiling 48 above the floor.
  EXPECT_EQ(flat.mg_flat_nether_floor, -29032);
  EXPECT_EQ(flat.mg_flat_nether_ceiling, -28984);
}

TEST(VktVars, ClassicSuperflatLayers) {
  VktVars v = vars_for({{"mg_name", "flat"}, {"vkt_superflat_classic", "true"}});
  expect_shared_bands(v);
  // Without a ground level setting 8 is used, and the bottom lies 3 below it.
  EXPECT_EQ(v.mg_overworld_min, 5);
  EXPECT_EQ(v.mg_overworld_max_official, 261);
  // Top and bottom are equal, so the bedrock is a single flat layer, as are both Nether ones
  // below.
  EXPECT_EQ(v.mg_bedrock_overworld_max, 5);
  EXPECT_EQ(v.mg_lava_overworld_max, 5);
  EXPECT_FALSE(v.mg_lava);
  EXPECT_FALSE(v.mg_bedrock_is_rough);
  EXPECT_EQ(v.mg_bedrock_nether_bottom_max, -29067);
  EXPECT_EQ(v.mg_bedrock_nether_top_min, -28939);
  EXPECT_EQ(v.mg_lava_nether_max, -29065);
  // Here the floor is 4 above the single bedrock layer at -29067; the ceiling is again 48 higher.
  EXPECT_EQ(v.mg_flat_nether_floor, -29063);
  EXPECT_EQ(v.mg_flat_nether_ceiling, -29015);
  EXPECT_EQ(v.mg_end_max, -1995);
  EXPECT_EQ(v.mg_realm_barrier_overworld_end_min, -2006);
}

TEST(VktVars, ClassicSuperflatNeedsTheFlatGeneratorAndExactlyTrue) {
  struct Case {
    const char* generator;
    const char* classic;
  };
  // Each case misses one condition, the generator or the exact lower-case word, and must give the
  // normal bottom of -62.
  for (Case c : {Case{"v7", "true"}, Case{"flat", "True"}, Case{"flat", "yes"}, Case{"flat", "false"}}) {
    SCOPED_TRACE(std::string(c.generator) + " " + c.classic);
    VktVars v = vars_for({{"mg_name", c.generator}, {"vkt_superflat_classic", c.classic}});
    EXPECT_EQ(v.mg_overworld_min, -62);
    EXPECT_TRUE(v.mg_lava);
  }
  EXPECT_FALSE(vars_for({{"mg_name", "v7"}, {"vkt_superflat_classic", "true"}}).mg_flat_nether_floor);
}

TEST(VktVars, GroundLevelOfClassicSuperflat) {
  struct Case {
    const char* text;
    double overworld_min;
  };
  // Only finite decimal numbers count; the rest fall back to a ground level of 8.
  for (Case c : {Case{"12", 9}, Case{" -20 ", -23}, Case{"12.5", 9.5}, Case{"abc", 5}, Case{"", 5}, Case{"inf", 5},
                 Case{"nan", 5}, Case{"-inf", 5}, Case{"0x10", 5}, Case{"7 nodes", 5}}) {
    SCOPED_TRACE(c.text);
    VktVars v = vars_for({{"mg_name", "flat"}, {"vkt_superflat_classic", "true"}, {"mgflat_ground_level", c.text}});
    // The bottom is the ground level less 3, with spaces around the number ignored and fractions
    // kept: 12.5 gives 9.5.
    EXPECT_EQ(v.mg_overworld_min, c.overworld_min);
    EXPECT_EQ(v.mg_end_max, c.overworld_min - 2000);
  }
  // Outside classic mode the ground level is not read.
  EXPECT_EQ(vars_for({{"mg_name", "flat"}, {"mgflat_ground_level", "40"}}).mg_overworld_min, -62);
}

TEST(VktVars, FormStyleFields) {
  VktVars v = vars_for({});
  EXPECT_EQ(v.gui_slots, "listcolors[#9990;#FFF7;#FFF0;#000;#FFF]");
  // Compared with the other field instead of a literal, since both must carry the same style.
  EXPECT_EQ(v.gui_nonbg, v.gui_slots);
  EXPECT_EQ(v.gui_bg, "bgcolor[#080808BB;true]");
  EXPECT_EQ(v.gui_bg_img, "");
  EXPECT_EQ(v.inventory_header, v.gui_bg);
}
