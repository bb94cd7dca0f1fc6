/*
 * Checks how node groups and tool capabilities combine into a dig time, wear and punch damage.
 * Most tests pass groups and capabilities straight to the calculation. Two others go through an
 * item registry, where the capabilities are first looked up by item name, with the hand as the
 * fallback. The pickaxe built here is the common tool, so the expected numbers derive from its
 * values.
 */
#include <gtest/gtest.h>

#include "engine/content/digging.h"
#include "engine/content/registry.h"

using namespace vk;

namespace {

// Each group entry holds the times by rating, then the uses, then the maximum level.
ToolCapabilities pickaxe() {
  ToolCapabilities caps;
  caps.full_punch_interval = 1.0;
  caps.groupcaps["cracky"] = {{{1, 4.0}, {2, 1.6}, {3, 0.8}}, 20, 2};
  // Has a time for rating 3 alone, so other crumbly ratings cannot be dug, and its 0 uses mean no
  // wear.
  caps.groupcaps["crumbly"] = {{{3, 1.5}}, 0, 1};
  caps.damage_groups["fleshy"] = 4;
  return caps;
}

} // namespace

TEST(Digging, DigTimesAndWearByGroupRatingAndLevel) {
  // The difference between the tool's maximum level and the node's level drives both results.
  // Above 1 it divides the time, and wear is 65535 / (uses * 3^difference), rounded down. For
  // cracky 3 at level 0 the difference is 2: 0.8 / 2 = 0.4 seconds and 65535 / 180 = 364 wear. At
  // level 2 it is 0, so the time stays whole and wear is 65535 / 20 = 3276. A negative difference
  // makes the node undiggable.
  struct Case {
    Groups node;
    bool diggable;
    double time;
    int wear;
  } cases[] = {
      {{{"cracky", 3}}, true, 0.8 / 2, int(65535 / (20 * 9.0))}, // level 0, two below the tool's 2
      {{{"cracky", 2}, {"level", 1}}, true, 1.6, int(65535 / (20 * 3.0))},
      {{{"cracky", 1}, {"level", 2}}, true, 4.0, 65535 / 20},
      {{{"cracky", 1}, {"level", 3}}, false, 0, 0}, // too hard for the tool
      {{{"crumbly", 3}}, true, 1.5, 0},              // uses 0: no wear
      {{{"crumbly", 2}}, false, 0, 0},               // no time for that rating
      {{{"choppy", 3}}, false, 0, 0},
      {{}, false, 0, 0},                              // no dig group: undiggable
      {{{"dig_immediate", 3}}, true, 0, 0},
      {{{"dig_immediate", 2}}, true, 0.5, 0},
      {{{"cracky", 3}, {"crumbly", 3}}, true, 0.4, int(65535 / (20 * 9.0))}, // the quicker group wins
  };
  for (const auto& c : cases) {
    DigParams d = dig_params(c.node, pickaxe());
    SCOPED_TRACE(Json(c.node).dump());
    EXPECT_EQ(d.diggable, c.diggable);
    // Time and wear carry no meaning for an undiggable node, so they are not compared.
    if (!c.diggable) continue;
    EXPECT_DOUBLE_EQ(d.time, c.time);
    EXPECT_EQ(d.wear, c.wear);
  }
}

// A node rating a base dig group is dug by the base capabilities alone, any
// other node by the extended ones alone, whichever would be quicker.
TEST(Digging, BaseDigGroupsChooseWhichCapabilitiesApply) {
  ToolCapabilities caps = pickaxe();
  // Maximum level 0 matches nodes without a level: the difference is 0 and the listed times apply
  // undivided.
  caps.extended_groupcaps["handy_dig"] = {{{1, 0.0}, {2, 7.5}}, 0, 0};
  caps.extended_groupcaps["pickaxey_dig_wood"] = {{{1, 1.15}, {2, 125.0}}, 30, 0};
  // Naming a base group is enough to shut out the extended ones, even when the tool has no time
  // for it: choppy 3 with handy_dig 1 cannot be dug. Among extended groups the quickest wins and
  // brings its own wear: 1.15 beats 7.5 and costs 65535 / 30 = 2184, but 7.5 beats 125 and costs
  // nothing.
  struct Case {
    Groups node;
    bool diggable;
    double time;
    int wear;
  } cases[] = {
      {{{"cracky", 3}, {"handy_dig", 1}}, true, 0.4, int(65535 / (20 * 9.0))}, // not the quicker extended 0
      {{{"choppy", 3}, {"handy_dig", 1}}, false, 0, 0},
      {{{"fleshy", 1}, {"handy_dig", 1}}, false, 0, 0},
      {{{"explody", 1}, {"handy_dig", 1}}, false, 0, 0},
      {{{"oddly_breakable_by_hand", 1}, {"handy_dig", 1}}, false, 0, 0},
      {{{"dig_immediate", 2}, {"handy_dig", 1}}, true, 0.5, 0},
      {{{"handy_dig", 2}, {"pickaxey_dig_wood", 1}}, true, 1.15, 65535 / 30}, // quicker than the hand's 7.5
      {{{"handy_dig", 2}, {"pickaxey_dig_wood", 2}}, true, 7.5, 0},
      {{{"handy_dig", 3}}, false, 0, 0}, // no time for that rating
      {{{"handy_dig", 1}, {"cracky", 0}}, true, 0, 0}, // a rating of 0 is no group
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Json(c.node).dump());
    DigParams d = dig_params(c.node, caps);
    EXPECT_EQ(d.diggable, c.diggable);
    if (!c.diggable) continue;
    EXPECT_DOUBLE_EQ(d.time, c.time);
    EXPECT_EQ(d.wear, c.wear);
  }
}

// Damage is 4 * armour / 100 * the share of the punch interval that has passed, and that share
// stops at 1. Half an interval against armour 100 gives 2. Five seconds against armour 50 also
// gives 2, because waiting longer adds nothing.
TEST(Digging, PunchDamageScalesWithArmourAndPunchInterval) {
  struct Case {
    Groups armor;
    double since;
    int hp;
  } cases[] = {{{{"fleshy", 100}}, 1.0, 4}, {{{"fleshy", 100}}, 0.5, 2}, {{{"fleshy", 50}}, 5.0, 2},
               {{{"fleshy", 100}}, 0.0, 0}, {{{"immortal", 1}}, 1.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(hit_params(c.armor, pickaxe(), c.since).hp, c.hp) << c.since;
}

TEST(Digging, ItemsWithoutCapabilitiesUseTheHand) {
  ItemRegistry items;
  // With no hand registered yet, an unknown item has no capabilities at all.
  EXPECT_TRUE(capabilities_of(items, "m:stick").groupcaps.empty());
  ItemDef hand;
  hand.name = "";
  hand.tool_capabilities = ToolCapabilities{};
  hand.tool_capabilities->groupcaps["crumbly"] = {{{3, 0.7}}, 0, 1};
  items.register_plain_item(hand);
  ItemDef pick;
  pick.name = "m:pick";
  pick.tool_capabilities = pickaxe();
  items.register_tool(pick);
  // The same lookup now falls back to the hand, while the pick below keeps its own set.
  EXPECT_EQ(capabilities_of(items, "m:stick").groupcaps.count("crumbly"), 1u);
  EXPECT_EQ(capabilities_of(items, "m:pick").groupcaps.count("cracky"), 1u);
}

TEST(Digging, NodeDigNeedsARegisteredDiggableNode) {
  ItemRegistry items;
  ItemDef stone;
  stone.name = "m:stone";
  stone.groups = {{"cracky", 3}};
  items.register_node(stone);
  // Copies the stone with its cracky rating, so the diggable flag alone decides the refusal.
  ItemDef cloud = stone;
  cloud.name = "m:cloud";
  cloud.diggable = false;
  items.register_node(cloud);
  ItemDef pick;
  pick.name = "m:pick";
  pick.tool_capabilities = pickaxe();
  items.register_tool(pick);
  EXPECT_TRUE(dig_node_params(items, "m:stone", "m:pick").diggable);
  EXPECT_FALSE(dig_node_params(items, "m:stone", "").diggable); // the bare hand rates nothing
  EXPECT_FALSE(dig_node_params(items, "m:cloud", "m:pick").diggable);
  EXPECT_FALSE(dig_node_params(items, "m:unknown", "m:pick").diggable);
}

TEST(Digging, HighMaximumLevelDividesTheTime) {
  ToolCapabilities hand;
  // The large maximum level is a plain divisor: at level 3 the time is 42 / 253, about 0.17
  // seconds. Wear stays 0 because the uses are 0.
  hand.groupcaps["cracky"] = {{{1, 42.0}, {2, 42.0}, {3, 42.0}}, 0, 256};
  for (int level = 0; level <= 3; ++level) {
    DigParams d = dig_params({{"cracky", 2}, {"level", level}}, hand);
    EXPECT_DOUBLE_EQ(d.time, 42.0 / (256 - level));
    EXPECT_EQ(d.wear, 0);
  }
}
