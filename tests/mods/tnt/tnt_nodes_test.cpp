/*
 * Lights, punches, places and burns TNT and gunpowder in a small world, then checks the nodes,
 * timers, sounds and log lines that follow. Each test gets a fresh server from the fixture, lays
 * nodes on a stone floor and acts through `burn`, `boom` or a player command. Simulated time moves
 * on only through `ts.step`, so the waits are chosen just short of or just past a fuse: 4 s for
 * TNT, 1 s for gunpowder. The disabled variant derives from the base fixture directly and so has
 * to lay its own floor.
 */
#include "tnt_fixture.h"

#include "engine/craft/craft_registry.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"

using namespace vk;
using namespace vk::test;

namespace {

class TntNodes : public TntTest {
protected:
  // Runs after the base constructor, which parked sam far away; he is brought back here so that
  // his punches and placements reach the nodes around the origin. The floor matters too: burning
  // TNT falls when nothing is below it.
  void SetUp() override {
    fill({-8, -1, -8}, {8, -1, 8}, "default:stone");
    ts.cmd("pos sam 0.5,0,2.5");
  }
  // An empty name leaves slot 1 empty, which is how the bare-hand row of the torch test is made.
  void wield(const std::string& item) {
    ts.cmd("setstack sam main 1 " + item);
    ts.cmd("wield sam 1");
  }
  // Reads the fields with defaults, so events that lack them are passed over without an exception.
  // Callers compare the whole list, so an extra or repeated sound fails the test as well.
  std::vector<std::string> sound_names() {
    std::vector<std::string> out;
    for (const auto& e : ts.events)
      if (e.value("event", "") == "sound") out.push_back(e.value("name", ""));
    return out;
  }
};

} // namespace

TEST_F(TntNodes, Definitions) {
  const ItemDef& t = ts.def("tnt:tnt");
  EXPECT_EQ(t.description, "TNT");
  EXPECT_EQ(t.tiles, (std::vector<std::string>{"tnt_top.png", "tnt_bottom.png", "tnt_side.png"}));
  EXPECT_EQ(t.groups, (Groups{{"dig_immediate", 2}, {"mesecon", 2}, {"tnt", 1}, {"flammable", 5}}));
  const ItemDef& b = ts.def("tnt:tnt_burning");
  EXPECT_EQ(b.tiles.front(), "tnt_top_burning_animated.png");
  EXPECT_EQ(b.light_source, 5);
  EXPECT_EQ(b.group("falling_node"), 1);
  EXPECT_EQ(b.drop.kind, DropSpec::Kind::nothing);
  const ItemDef& boom = ts.def("tnt:boom");
  EXPECT_FALSE(boom.walkable);
  EXPECT_EQ(boom.light_source, 14);
  const ItemDef& g = ts.def("tnt:gunpowder");
  const ItemDef& gb = ts.def("tnt:gunpowder_burning");
  EXPECT_EQ(g.description, "Gun Powder");
  EXPECT_EQ(g.drawtype, DrawType::raillike);
  EXPECT_EQ(g.group("flammable"), 5);
  EXPECT_GT(g.group("connect_to_raillike"), 0);
  // Unlit and burning powder must share one raillike group, or a trail would stop joining up
  // visually where it burns.
  EXPECT_EQ(g.group("connect_to_raillike"), gb.group("connect_to_raillike"));
  EXPECT_EQ(g.group("connect_to_raillike"), ts.api().items().raillike_group("gunpowder"));
  EXPECT_NE(ts.api().items().raillike_group("rail"), ts.api().items().raillike_group("gunpowder"));
  EXPECT_EQ(gb.light_source, 5);
  EXPECT_EQ(ts.def("tnt:tnt_stick").description, "TNT Stick");
  EXPECT_EQ(tnt().kinds["tnt:tnt"].name, "tnt");
  // The damage radius is derived when not given: twice the blast radius, so 3 gives 6 here and 5
  // gives 10 for `tnt:big` below.
  EXPECT_EQ(*tnt().kinds["tnt:tnt"].damage_radius, 6);
}

// A kind without a colon gets "tnt:"; one with another module's prefix
// keeps it; the local name begins the default textures.
TEST_F(TntNodes, RegisterTntNamesAndDefaults) {
  tnt().register_tnt({.name = "big", .radius = 5});
  tnt().register_tnt({.name = "other:small_one", .tiles = {.top = "mine.png"}});
  EXPECT_EQ(ts.def("tnt:big").tiles.front(), "big_top.png");
  EXPECT_EQ(ts.def("tnt:big_burning").tiles.front(), "big_top_burning_animated.png");
  EXPECT_EQ(*tnt().kinds["tnt:big"].damage_radius, 10);
  EXPECT_EQ(ts.def("other:small_one").tiles,
            (std::vector<std::string>{"mine.png", "small_one_bottom.png", "small_one_side.png"}));
  EXPECT_EQ(tnt().kinds["other:small_one"].name, "small_one");
  EXPECT_EQ(*tnt().kinds["other:small_one"].radius, 1);
  // Other kinds are not merged by the game's chain scan.
  set({0, 0, 0}, "tnt:big_burning");
  set({1, 0, 0}, "tnt:tnt");
  // The result is 6, above the kind's own radius of 5, with one plain `tnt:tnt` a node away.
  EXPECT_EQ(tnt().boom({0, 0, 0}, tnt().kinds["tnt:big"]), 6);
}

// Only a torch lights TNT and gunpowder; the owner stays through the swap.
TEST_F(TntNodes, TorchPunchLightsAndLogs) {
  struct Row {
    std::string node, item, after;
    bool logged;
  } rows[] = {{"tnt:tnt", "default:torch", "tnt:tnt_burning", true},
              {"tnt:tnt", "default:stick", "tnt:tnt", false},
              {"tnt:tnt", "", "tnt:tnt", false},
              {"tnt:gunpowder", "default:torch", "tnt:gunpowder_burning", true},
              {"tnt:gunpowder", "default:pick_steel", "tnt:gunpowder", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.node + " " + row.item);
    set({0, 0, 0}, row.node);
    ts.cmd("setmeta 0,0,0 owner ann");
    wield(row.item);
    // Cleared after the setup commands and before the punch, so that the counts below cover this
    // row's punch alone.
    ts.log.lines.clear();
    ts.events.clear();
    // The punch itself succeeds in every row; whether it lit anything shows only in the node, the
    // log and the sounds.
    EXPECT_TRUE(ts.cmd("punch sam 0,0,0")["ok"].get<bool>());
    EXPECT_EQ(at({0, 0, 0}), row.after);
    EXPECT_EQ(log_lines("sam ignites " + row.node + " at (0,0,0)").size(), row.logged ? 1u : 0u);
    if (row.after == "tnt:tnt_burning") {
      EXPECT_EQ(ts.cmd("meta 0,0,0")["fields"]["owner"], "ann");
      EXPECT_NEAR(world().get_timer({0, 0, 0})->timeout, 4, 1e-9);
      EXPECT_EQ(sound_names(), std::vector<std::string>{"tnt_ignite"});
    }
    if (row.after == "tnt:gunpowder_burning") {
      EXPECT_NEAR(world().get_timer({0, 0, 0})->timeout, 1, 1e-9);
      EXPECT_EQ(sound_names(), std::vector<std::string>{"tnt_gunpowder_burning"});
    }
    // Takes the node away before its fuse can matter to the next row, which uses the same
    // position.
    world().remove_node({0, 0, 0});
  }
}

TEST_F(TntNodes, PlacedTntRecordsItsOwnerAndExplodesFourSecondsAfterLighting) {
  wield("tnt:tnt");
  // Clicking the top face of the floor node at y = -1 puts the TNT at y = 0.
  ASSERT_TRUE(ts.cmd("place sam 0,-1,0 +y")["ok"].get<bool>());
  ASSERT_EQ(at({0, 0, 0}), "tnt:tnt");
  EXPECT_EQ(ts.cmd("meta 0,0,0")["fields"]["owner"], "sam");
  tnt().burn({0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "tnt:tnt_burning");
  // The two steps bracket the 4 s fuse: still burning at 3.8 s, gone at 4.2 s.
  ts.step(3.8);
  EXPECT_EQ(at({0, 0, 0}), "tnt:tnt_burning");
  ts.step(0.4);
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_EQ(log_lines("TNT owned by sam detonated at (0,0,0) with radius 3").size(), 1u);
}

// A burning TNT is a falling node: lit in the air, it drops first.
TEST_F(TntNodes, BurningTntFallsWhenUnsupported) {
  set({0, 3, 0}, "tnt:tnt");
  tnt().burn({0, 3, 0});
  // No step is needed: the fall begins inside `burn`, so the position is already empty when the
  // call returns.
  EXPECT_EQ(at({0, 3, 0}), "air");
}

// A trail burns one node a second, also one step up or down, and lights
// the TNT at its end, which burns 4 s.
TEST_F(TntNodes, GunpowderTrailCarriesTheFlame) {
  for (int x = 0; x < 4; ++x) set({x, 0, 0}, "tnt:gunpowder");
  set({4, 0, 0}, "default:stone");
  set({4, 1, 0}, "tnt:gunpowder"); // one step up
  set({5, 0, 0}, "tnt:tnt");
  // Counting from here, the powder at x = 1 lights at about 1 s, the raised one at x = 4 at about
  // 4 s and the TNT at about 5 s, which then explodes at about 9 s. The checks come at 1.05, 4.05,
  // 5.05 and 9.05 s, just after each change.
  tnt().burn({0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "tnt:gunpowder_burning");
  ts.step(1.05);
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_EQ(at({1, 0, 0}), "tnt:gunpowder_burning");
  EXPECT_EQ(at({2, 0, 0}), "tnt:gunpowder");
  ts.step(3);
  EXPECT_EQ(at({4, 1, 0}), "tnt:gunpowder_burning");
  ts.step(1);
  EXPECT_EQ(at({5, 0, 0}), "tnt:tnt_burning");
  ts.step(4);
  EXPECT_EQ(at({5, 0, 0}), "air");
  // This TNT was set directly and has no owner, so the log uses the wording without a name.
  EXPECT_EQ(log_lines("A TNT explosion occurred at (5,0,0) with radius 3").size(), 1u);
}

// `burn` uses a node's ignite operation, else lights a TNT kind; other
// nodes and unregistered names are left alone.
TEST_F(TntNodes, BurnOnOtherNodes) {
  set({0, 0, 0}, "default:coalblock");
  tnt().burn({0, 0, 0});
  EXPECT_EQ(at({0, 1, 0}), "fire:permanent_flame");
  set({2, 0, 0}, "default:wood");
  tnt().burn({2, 0, 0});
  EXPECT_EQ(at({2, 0, 0}), "default:wood");
  // The name is passed in by the caller here, so it can differ from the node that really stands at
  // the position.
  tnt().burn({2, 0, 0}, "no:such_node");
  EXPECT_EQ(at({2, 0, 0}), "default:wood");
}

TEST_F(TntNodes, FlameOrLavaBesideTntLightsItThroughTheRule) {
  set({0, 0, 0}, "tnt:tnt");
  set({2, 0, 0}, "tnt:gunpowder");
  set({1, 0, 0}, "fire:basic_flame");
  // The ignition rule has an interval of 4 s and a chance of 1, so one run is certain by now. The
  // check must follow soon after, since the powder lit by that run burns for only 1 s.
  ts.step(4.1);
  EXPECT_EQ(at({0, 0, 0}), "tnt:tnt_burning");
  EXPECT_EQ(at({2, 0, 0}), "tnt:gunpowder_burning");
}

// True only if the first rule with this label has interval 4 and chance 1; false covers both a
// missing label and other timing. The reply is kept in a named variable because the loop walks a
// reference into it.
static bool has_rule(TestServer& ts, const std::string& label) {
  const Json rules = ts.cmd("rules");
  for (const auto& rule : rules["rules"])
    if (rule["label"] == label) return rule["interval"].get<double>() == 4 && rule["chance"].get<int>() == 1;
  return false;
}

TEST_F(TntNodes, RecipesAndRule) {
  CraftRegistry& crafts = ts.api().crafts();
  EXPECT_EQ(crafts.recipes_for("tnt:gunpowder").size(), 1u);
  EXPECT_EQ(crafts.recipes_for("tnt:tnt_stick").size(), 1u);
  EXPECT_EQ(crafts.recipes_for("tnt:tnt").size(), 1u);
  EXPECT_TRUE(has_rule(ts, "TNT ignition"));
}

// Without `enable_tnt` there is no TNT node, no TNT recipe and no rule, but
// gunpowder burns, sticks are crafted and a burning TNT left in a world
// still explodes.
class TntDisabled : public TntTest {
protected:
  // `tnt_options` puts its own `enable_tnt` = true ahead of this entry, so the test depends on the
  // later setting winning.
  TntDisabled() : TntTest(tnt_options({{"enable_tnt", "false"}})) {}
};

TEST_F(TntDisabled, OnlyGunpowderSticksAndTheBurningForm) {
  EXPECT_FALSE(ts.api().items().registered("tnt:tnt"));
  EXPECT_TRUE(ts.api().items().registered("tnt:tnt_burning"));
  EXPECT_TRUE(ts.api().items().registered("tnt:tnt_stick"));
  CraftRegistry& crafts = ts.api().crafts();
  EXPECT_EQ(crafts.recipes_for("tnt:gunpowder").size(), 1u);
  EXPECT_TRUE(crafts.recipes_for("tnt:tnt_stick").empty());
  EXPECT_TRUE(crafts.recipes_for("tnt:tnt").empty());
  EXPECT_FALSE(has_rule(ts, "TNT ignition"));
  fill({-8, -1, -8}, {8, -1, 8}, "default:stone");
  set({0, 0, 0}, "tnt:gunpowder");
  tnt().burn({0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "tnt:gunpowder_burning");
  set({5, 0, 0}, "tnt:tnt_burning");
  set({6, 0, 0}, "tnt:tnt_burning");
  // The two burning nodes were set without `burn`, so their 4 s fuses have to start from the
  // placement itself.
  ts.step(4.1);
  EXPECT_EQ(at({5, 0, 0}), "air");
  EXPECT_EQ(log_lines("with radius 3").size(), 2u); // one explosion: detonation and occurrence
}
