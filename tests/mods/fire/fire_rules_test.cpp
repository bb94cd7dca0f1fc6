/*
 * Tests the two timed rules that spread fire and burn things, first through the console and then
 * in a long simulation. The "rules" command lists their definitions, and the "rule" command runs
 * one rule's action on one chosen node. Running it that way takes chance and interval out of the
 * result, so the small tests can expect exact nodes. The forest test lets the server step by
 * itself, and therefore checks only bounds and the final state.
 */
#include "fire_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Looks a rule up by its label in the console's answer. A label that isn't there gives a null
// Json, which the caller must check before reading fields.
Json rule_row(TestServer& ts, const std::string& label) {
  // The array is copied into a local because the full answer is a temporary that dies at the end
  // of this statement.
  const Json rules = ts.cmd("rules")["rules"];
  for (const auto& r : rules)
    if (r["label"] == label) return r;
  return nullptr;
}

// Builds a command such as "rule Ignite flame 0,5,0". The label goes in without quotes although it
// contains spaces.
std::string rule_at(TestServer&, const std::string& label, const Pos& p) {
  return "rule " + label + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

} // namespace

TEST_F(FireTest, BothRulesAsTheTableSays) {
  Json ignite = rule_row(ts, "Ignite flame");
  ASSERT_FALSE(ignite.is_null());
  EXPECT_EQ(ignite["nodes"], Json::array({"group:flammable"}));
  EXPECT_EQ(ignite["neighbors"], Json::array({"group:igniter"}));
  EXPECT_EQ(ignite["interval"], 7);
  EXPECT_EQ(ignite["chance"], 12);
  EXPECT_EQ(ignite["catch_up"], false);
  Json remove = rule_row(ts, "Remove flammable nodes");
  ASSERT_FALSE(remove.is_null());
  EXPECT_EQ(remove["nodes"], Json::array({kBasicFlame}));
  EXPECT_EQ(remove["neighbors"], Json::array({"group:flammable"}));
  EXPECT_EQ(remove["interval"], 5);
  EXPECT_EQ(remove["chance"], 18);
  EXPECT_EQ(remove["catch_up"], false);
}

TEST_F(FireTest, IgniteFlameSetsAFlameInTheAirBesideTheFlammableNode) {
  // Enclosed but for one cell, which the rule finds.
  for (int x = -1; x <= 1; ++x)
    for (int y = 4; y <= 6; ++y)
      for (int z = -1; z <= 1; ++z) set({x, y, z}, "default:stone");
  set({0, 5, 0}, "default:wood");
  // The command answers ok even though no igniter stands nearby and no flame can be placed: ok
  // means that the action ran, not that it changed anything.
  EXPECT_TRUE(ts.cmd(rule_at(ts, "Ignite flame", {0, 5, 0}))["ok"].get<bool>());
  for (const auto& p : world().find_nodes_in_area({-1, 4, -1}, {1, 6, 1}, {kBasicFlame}).positions)
    ADD_FAILURE() << "a flame without air: " << pos_to_string(p);
  set({1, 6, 1}, "air");
  EXPECT_TRUE(ts.cmd(rule_at(ts, "Ignite flame", {0, 5, 0}))["ok"].get<bool>());
  // The open cell touches the wood only at a corner, so the search has to include diagonal
  // neighbours.
  EXPECT_EQ(at({1, 6, 1}), kBasicFlame);
  EXPECT_EQ(at({0, 5, 0}), "default:wood");
}

TEST_F(FireTest, RemoveFlammableNodesCallsBurnAwayOrRemovesAndLetsThingsFall) {
  register_hooked_node("test:gunpowder");
  set({0, 5, 0}, kBasicFlame);
  set({1, 5, 0}, "test:gunpowder");
  ASSERT_TRUE(ts.cmd(rule_at(ts, "Remove flammable nodes", {0, 5, 0}))["ok"].get<bool>());
  // The hook gets the position of the flammable node, not that of the flame.
  EXPECT_EQ(burned, (std::vector<Pos>{{1, 5, 0}}));
  EXPECT_EQ(at({1, 5, 0}), "test:gunpowder") << "the hook decides what becomes of it";

  // A plain flammable node goes, and the sand on it falls.
  set({1, 5, 0}, "default:stone");
  set({0, 5, 0}, "air");
  set({-1, 5, 0}, kBasicFlame);
  set({0, 4, 0}, "default:stone");
  set({0, 5, 0}, "default:wood");
  set({0, 6, 0}, "default:sand");
  ASSERT_TRUE(ts.cmd(rule_at(ts, "Remove flammable nodes", {-1, 5, 0}))["ok"].get<bool>());
  EXPECT_EQ(at({0, 5, 0}), "air");
  // The wood is gone as soon as the command returns, but the sand needs server steps to come down.
  // The stone at y = 4 stops it in the wood's old cell.
  ts.step(2);
  EXPECT_EQ(at({0, 6, 0}), "air") << "the sand above fell";
  EXPECT_EQ(at({0, 5, 0}), "default:sand");
}

TEST_F(FireTest, TheRuleVerbRefusesOtherNodesAndUnknownLabels) {
  set({0, 5, 0}, "default:stone");
  // Stone is not the basic flame this rule works on, so the command refuses it and says why.
  Json a = ts.cmd(rule_at(ts, "Remove flammable nodes", {0, 5, 0}));
  EXPECT_FALSE(a["ok"].get<bool>());
  EXPECT_NE(a["error"].get<std::string>().find("not one the rule"), std::string::npos) << a.dump();
  EXPECT_FALSE(ts.cmd("rule No such rule 0,5,0")["ok"].get<bool>());
  EXPECT_FALSE(ts.cmd("rule Ignite flame")["ok"].get<bool>());
  EXPECT_FALSE(ts.cmd("rule")["ok"].get<bool>());
  // The label is known here, but the position lies far above the loaded area.
  EXPECT_FALSE(ts.cmd("rule Ignite flame 0,900,0")["ok"].get<bool>());
}

// A small forest lit at one edge: the flames spread through it, consume most
// of it and go out, leaving no flame and no timer behind.
TEST_F(FireTest, AForestLitAtOneEdgeBurnsOutAndStops) {
  // The box holds 7 * 7 * 3 = 147 nodes: two layers of trunks under one of leaves.
  const Pos lo{-3, 1, -3}, hi{3, 3, 3};
  for (int x = lo.x; x <= hi.x; ++x)
    for (int z = lo.z; z <= hi.z; ++z) {
      set({x, 0, z}, "default:stone");
      for (int y = lo.y; y <= hi.y; ++y) set({x, y, z}, y == hi.y ? "default:leaves" : "default:tree");
    }
  const size_t forest = world().find_nodes_in_area(lo, hi, {"group:flammable"}).positions.size();
  ts.cmd("pos sam 0.5,20,0.5");
  set({lo.x - 1, 1, lo.z}, kBasicFlame);
  // Wider than the forest, so that flames standing beside or above it are counted too.
  const Pos wide_lo = lo - Pos{2, 1, 2}, wide_hi = hi + Pos{2, 2, 2};
  size_t most_flames = 0;
  // Stops early once no flame is left. A fire still burning after 60 rounds fails the check for
  // remaining flames below.
  for (int minute = 0; minute < 60; ++minute) {
    ts.step(60, 1);
    const size_t flames = world().find_nodes_in_area(wide_lo, wide_hi, {kBasicFlame}).positions.size();
    most_flames = std::max(most_flames, flames);
    if (flames == 0) break;
  }
  // How far it spreads is the draws' matter; that it spread and burned some is not.
  EXPECT_GT(most_flames, 1u);
  EXPECT_LT(world().find_nodes_in_area(lo, hi, {"group:flammable"}).positions.size(), forest);
  EXPECT_TRUE(world().find_nodes_in_area(wide_lo, wide_hi, {kBasicFlame}).positions.empty());
  for (int x = wide_lo.x; x <= wide_hi.x; ++x)
    for (int y = wide_lo.y; y <= wide_hi.y; ++y)
      for (int z = wide_lo.z; z <= wide_hi.z; ++z)
        EXPECT_FALSE(world().get_timer({x, y, z}).has_value()) << pos_to_string(Pos{x, y, z});
  // Nothing lights again by itself.
  const size_t left = world().find_nodes_in_area(lo, hi, {"group:flammable"}).positions.size();
  ts.step(120, 1);
  EXPECT_EQ(world().find_nodes_in_area(lo, hi, {"group:flammable"}).positions.size(), left);
}
