/*
 * Runs the `vkt_autogroup` pass over small sets of made-up nodes and checks the groups and dig
 * times it gives them. A test passes its nodes to `run_pass`, which starts the server with three
 * modules in order: nodes, pass, late nodes. The pass writes a rating into each dig group of a
 * node, and the table turns that rating back into seconds, which `time` and `expect_times` look
 * up. `run_pass` therefore has to come first in a test, because `table` is null until then.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/registry.h"
#include "mods/module_list.h"
#include "mods/vkt_autogroup/vkt_autogroup.h"
#include "mods/vkt_autogroup/vkt_autogroup_table.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Without a hardness the custom field is left out altogether, which is how a plain node is told
// from one of hardness 0. `adjust` runs last, so it can change anything set before it.
ItemDef node(const std::string& name, std::optional<double> hardness, Groups groups,
             std::function<void(ItemDef&)> adjust = nullptr) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.groups = std::move(groups);
  if (hardness) d.custom["_vkt_hardness"] = *hardness;
  if (adjust) adjust(d);
  return d;
}

// Registers `before` ahead of the pass and `after` once it has run.
class DigGroups : public ::testing::Test {
protected:
  // Module order is what matters here: the pass sees only what was registered before it loads. The
  // failed assertion at the end would leave this helper but not the calling test.
  void run_pass(std::vector<ItemDef> before, std::vector<ItemDef> after = {}) {
    std::vector<ModuleDef> list = {
        {"nodes", [before](Api& api) {
           for (const auto& d : before) api.items().register_item(d);
         }},
        {"vkt_autogroup", load_vkt_autogroup},
        {"late", [after](Api& api) {
           for (const auto& d : after) api.items().register_item(d);
         }},
    };
    ts.engine().start(list);
    table = ts.api().modules().table<VktAutogroup>("vkt_autogroup");
    ASSERT_NE(table, nullptr);
  }
  const ItemDef& def(const std::string& name) { return *ts.api().items().find(name); }
  // The dig time that the node's rating in `group` stands for, or -1 without a rating.
  double time(const std::string& name, const std::string& group) {
    // Ratings start at 1 and index the time list from 0, so rating 3 reads element 2. A rating of
    // 0 means the node is not in the group; -1 keeps that apart from a true time of 0. The `at`
    // calls throw on an unknown group or a rating past the end.
    int rating = def(name).group(group);
    if (rating == 0) return -1;
    return table->digtimes.at(group).at(rating - 1);
  }
  // `want` follows the order of `materials`, which is not by strength or speed: wood, gold, stone,
  // iron, diamond.
  void expect_times(const std::string& name, const std::string& kind, std::array<double, 5> want) {
    const char* materials[] = {"wood", "gold", "stone", "iron", "diamond"};
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(name + " " + kind + " " + materials[i]);
      EXPECT_DOUBLE_EQ(time(name, kind + "_dig_" + materials[i]), want[i]);
    }
  }

  // Created without starting, so that `run_pass` can supply its own module list.
  test::TestServer ts{{.start = false}};
  VktAutogroup* table = nullptr;
};

} // namespace

TEST_F(DigGroups, TimesOfTheCatalogueExamples) {
  run_pass({
      node("vkt_core:stone", 1.5, {{"pickaxey", 1}}),
      node("vkt_core:stone_with_iron", 3, {{"pickaxey", 3}}),
      node("vkt_core:obsidian", 50, {{"pickaxey", 5}}),
      node("vkt_core:dirt", 0.5, {{"handy", 1}, {"shovely", 1}}),
      node("vkt_core:cobweb", 4, {{"swordy_cobweb", 1}, {"shearsy", 1}}, [](ItemDef& d) { d.walkable = false; }),
      node("vkt_wool:white", 0.8, {{"handy", 1}, {"shearsy_wool", 1}, {"wool", 1}}),
      node("test:soft", 0.1, {{"pickaxey", 1}}),
      node("test:log", 2, {{"axey", 1}, {"handy", 1}}),
  });
  // Hardness 1.5 x 1.5 = 2.25; the wood figure fits a divisor of 2, since 2.25 / 2 = 1.125 rounds
  // up to 1.15. By hand the factor is 5 instead, as the node has no handy group: 1.5 x 5 = 7.5.
  expect_times("vkt_core:stone", "pickaxey", {1.15, 0.2, 0.6, 0.4, 0.3});
  EXPECT_DOUBLE_EQ(time("vkt_core:stone", "handy_dig"), 7.5);

  // At level 3, wood and gold fall short and pay the factor 5: 3 x 5 / 2 = 7.5 for wood. Stone is
  // good enough and pays 1.5: 4.5 / 4 = 1.125, rounded up to 1.15.
  expect_times("vkt_core:stone_with_iron", "pickaxey", {7.5, 1.25, 1.15, 0.75, 0.6});
  EXPECT_DOUBLE_EQ(time("vkt_core:stone_with_iron", "handy_dig"), 15);

  // Only diamond reaches level 5, so it alone gets the factor 1.5: 50 x 1.5 / 8 = 9.375, rounded
  // up to 9.4.
  expect_times("vkt_core:obsidian", "pickaxey", {125, 20.85, 62.5, 41.7, 9.4});
  EXPECT_DOUBLE_EQ(time("vkt_core:obsidian", "handy_dig"), 250);

  expect_times("vkt_core:dirt", "shovely", {0.4, 0.1, 0.2, 0.15, 0.1});
  EXPECT_DOUBLE_EQ(time("vkt_core:dirt", "handy_dig"), 0.75);
  EXPECT_EQ(def("vkt_core:dirt").group("pickaxey_dig_wood"), 0);

  EXPECT_DOUBLE_EQ(time("vkt_core:cobweb", "handy_dig"), 20);
  EXPECT_DOUBLE_EQ(time("vkt_core:cobweb", "shearsy_dig"), 0.4);
  EXPECT_DOUBLE_EQ(time("vkt_core:cobweb", "swordy_cobweb_dig"), 0.4);
  EXPECT_EQ(def("vkt_core:cobweb").group("swordy_dig"), 0);

  // 0.8 x 1.5 in double precision lies just above 1.2.
  EXPECT_DOUBLE_EQ(time("vkt_wool:white", "handy_dig"), 1.25);
  EXPECT_DOUBLE_EQ(time("vkt_wool:white", "shearsy_wool_dig"), 0.25);

  // Wood gives 0.15 / 2 = 0.075, rounded up to 0.1. The other materials come to 0.05 s or less,
  // which counts as instant.
  expect_times("test:soft", "pickaxey", {0.1, 0, 0, 0, 0});
  expect_times("test:log", "axey", {1.5, 0.25, 0.75, 0.5, 0.4});
  EXPECT_DOUBLE_EQ(time("test:log", "handy_dig"), 3);
}

TEST_F(DigGroups, RatingsAreSerialInRegistryOrder) {
  run_pass({
      node("a:stone", 1.5, {{"pickaxey", 1}}),
      node("a:plain", std::nullopt, {{"cracky", 3}}),
      node("a:stone_again", 1.5, {{"pickaxey", 1}}),
      node("a:bedrock", -1, {{"pickaxey", 1}}),
      node("a:ore", 3, {{"pickaxey", 3}}),
  });
  // Each group numbers its own members, in order of registration and not of name. The plain node
  // and the bedrock take no pickaxey rating, so `a:ore` is third there but fourth in `handy_dig`,
  // which the plain node does join.
  EXPECT_EQ(def("a:stone").group("pickaxey_dig_diamond"), 1);
  EXPECT_EQ(def("a:stone_again").group("pickaxey_dig_diamond"), 2); // equal time, own rating
  EXPECT_EQ(def("a:ore").group("pickaxey_dig_diamond"), 3);
  EXPECT_EQ(def("a:stone").group("handy_dig"), 1);
  EXPECT_EQ(def("a:plain").group("handy_dig"), 2);
  EXPECT_EQ(def("a:stone_again").group("handy_dig"), 3);
  EXPECT_EQ(def("a:ore").group("handy_dig"), 4);

  for (const auto& name : dig_time_group_names()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(table->digtimes.count(name), 1u);
    // The same rating indexes both tables, so their lists must have equal lengths.
    ASSERT_EQ(table->creativetimes.at(name).size(), table->digtimes.at(name).size());
    for (double t : table->creativetimes.at(name)) EXPECT_EQ(t, 0);
  }
  EXPECT_EQ(dig_time_group_names().size(), 20u);
  EXPECT_EQ(table->digtimes.size(), 20u);
  EXPECT_EQ(table->digtimes.at("pickaxey_dig_wood").size(), 3u);
  EXPECT_EQ(table->digtimes.at("handy_dig").size(), 4u);
  // A group that no node joined still has its entry, with an empty list.
  EXPECT_TRUE(table->digtimes.at("axey_dig_gold").empty());
}

TEST_F(DigGroups, PlainAndUnbreakableNodes) {
  run_pass({
      node("default:stone", std::nullopt, {{"cracky", 3}, {"stone", 1}}),
      node("vkt_core:bedrock", -1, {{"pickaxey", 5}}),
  });
  // The plain node keeps its groups and gains a hand rating with time 0. Bedrock, with hardness
  // -1, is still marked solid and opaque but gets no dig group at all.
  EXPECT_EQ(def("default:stone").groups,
            (Groups{{"cracky", 3}, {"stone", 1}, {"solid", 1}, {"opaque", 1}, {"handy_dig", 1}}));
  EXPECT_DOUBLE_EQ(time("default:stone", "handy_dig"), 0);
  EXPECT_EQ(def("vkt_core:bedrock").groups, (Groups{{"pickaxey", 5}, {"solid", 1}, {"opaque", 1}}));
}

TEST_F(DigGroups, MiniKindsNeedTheirCompanions) {
  run_pass({
      node("test:felt", 0.8, {{"shearsy_wool", 1}}),
      node("test:web", 4, {{"swordy_cobweb", 1}, {"swordy", 1}}),
      node("test:hedge", 0.2, {{"shearsy", 2}, {"swordy", 1}}),
  });
  // The felt lacks the wool and handy groups that `vkt_wool:white` has, and the web lacks the
  // shearsy group of `vkt_core:cobweb`; neither gets the special rating. The web's ordinary swordy
  // group still counts.
  EXPECT_EQ(def("test:felt").group("shearsy_wool_dig"), 0);
  EXPECT_EQ(def("test:web").group("swordy_cobweb_dig"), 0);
  EXPECT_DOUBLE_EQ(time("test:web", "swordy_dig"), 4.0);
  EXPECT_DOUBLE_EQ(time("test:hedge", "shearsy_dig"), 0);
  // 0.2 x 1.5 / 1.5 in double precision lies just above 0.2.
  EXPECT_DOUBLE_EQ(time("test:hedge", "swordy_dig"), 0.25);
  EXPECT_DOUBLE_EQ(time("test:hedge", "handy_dig"), 1.0); // no handy group: the wrong tool
}

TEST_F(DigGroups, SolidAndOpaque) {
  run_pass({
      node("t:cube", 1, {}),
      node("t:stair", 1, {}, [](ItemDef& d) { d.drawtype = DrawType::nodebox; d.node_box.type = "fixed"; }),
      node("t:plant", 0, {}, [](ItemDef& d) { d.walkable = false; d.paramtype = ParamType::light; }),
      node("t:liquid", -1, {}, [](ItemDef& d) { d.walkable = false; }),
      node("t:glass", 0.3, {}, [](ItemDef& d) { d.sunlight_propagates = true; }),
      node("t:lit", 1, {}, [](ItemDef& d) { d.paramtype = ParamType::light; }),
      node("t:fenced", 1, {}, [](ItemDef& d) { d.collision_box.type = "fixed"; }),
      node("t:marked", 1, {{"not_solid", 1}, {"not_opaque", 1}}),
      node("t:zero_marks", 1, {{"not_solid", 0}, {"not_opaque", 0}}),
  });
  struct Case {
    const char* name;
    bool solid, opaque;
  };
  // A nodebox, a collision box of its own or not being walkable costs a node `solid`; light
  // passing through, by `paramtype` or `sunlight_propagates`, costs it `opaque`. The `not_` groups
  // switch either off, but a value of 0 is the same as not having the group.
  for (Case c : {Case{"t:cube", true, true}, Case{"t:stair", false, true}, Case{"t:plant", false, false},
                 Case{"t:liquid", false, true}, Case{"t:glass", true, false}, Case{"t:lit", true, false},
                 Case{"t:fenced", false, true}, Case{"t:marked", false, false}, Case{"t:zero_marks", true, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(def(c.name).group("solid"), c.solid ? 1 : 0);
    EXPECT_EQ(def(c.name).group("opaque"), c.opaque ? 1 : 0);
  }
}

TEST_F(DigGroups, SkipsUndiggableNodesBuiltInsAndLaterRegistrations) {
  run_pass({node("t:barrier", 1, {{"pickaxey", 1}}, [](ItemDef& d) { d.diggable = false; })},
           {node("t:late", 1.5, {{"pickaxey", 1}})});
  // Not even `solid` and `opaque` are added, unlike for unbreakable nodes, which stay diggable by
  // definition.
  EXPECT_EQ(def("t:barrier").groups, (Groups{{"pickaxey", 1}}));
  EXPECT_EQ(def("t:late").groups, (Groups{{"pickaxey", 1}}));
  // The built-ins keep only the group that hides them from creative lists.
  for (const char* builtin : {"air", "ignore", "unknown"})
    EXPECT_EQ(def(builtin).groups, (Groups{{"not_in_creative_inventory", 1}})) << builtin;
  for (const auto& [group, times] : table->digtimes) EXPECT_TRUE(times.empty()) << group;
}

TEST_F(DigGroups, RoundingToTwentiethsOfASecond) {
  struct Case {
    double hardness;
    int actual, expected;
    double divisor, want;
  };
  // Times round up to the next 0.05, but 0.05 or less becomes 0, so the shortest time above 0 is
  // 0.1. Thus 0.0625 x 1.5 / 1.875 is exactly 0.05 and gives 0, while the divisor 1.874 tips it
  // over to 0.1. A level below the expected one gives the factor 5, a level above it no bonus, and
  // hardness 0 is instant even with the wrong tool.
  for (Case c : {Case{0.0625, 1, 1, 1.875, 0}, Case{0.0625, 1, 1, 1.874, 0.1}, Case{0.0335, 1, 1, 1, 0.1},
                 Case{1, 1, 1, 2, 0.75}, Case{1, 0, 1, 1, 5}, Case{1, 2, 1, 1, 1.5}, Case{0, 0, 1, 1, 0}}) {
    SCOPED_TRACE(c.hardness);
    EXPECT_DOUBLE_EQ(dig_time(c.hardness, c.actual, c.expected, c.divisor), c.want);
  }
}

// The position in the list matters because nodes registered after the pass get none of its groups.
// The emptiness check comes first, as `back()` on an empty list is undefined.
TEST(VktAutogroupLoadList, LoadsAfterEveryOtherModule) {
  ASSERT_FALSE(all_modules().empty());
  EXPECT_EQ(all_modules().back().name, "vkt_autogroup");
  test::TestServer ts;
  EXPECT_NE(ts.api().modules().table<VktAutogroup>("vkt_autogroup"), nullptr);
}
