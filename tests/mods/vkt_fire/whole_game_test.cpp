// Both flame families in the whole game: what one family's fire does to the
// other's nodes, the rain, the ambience of each, and fires across a restart.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/fire_hooks.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/fire/fire_table.h"
#include "mods/vkt_fire/vkt_fire_table.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// Naming no modules loads the default set, unlike the narrower fire fixture. A directory is passed
// when a second server has to open the same world; left empty, the world is not shared.
TestServerOptions whole_game(std::string world_dir = "") {
  return {.settings = {{"mg_name", "singlenode"}, {"enable_fire", "true"}}, .world_dir = std::move(world_dir)};
}

// The label goes in unquoted, spaces included, before the position: "rule Rain extinguishes fire
// 3,5,0".
std::string rule(const std::string& label, const Pos& p) {
  return "rule " + label + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// The server member has its own initialiser, so it is already running when the constructor body
// sends its commands.
class BothFamilies : public ::testing::Test {
protected:
  BothFamilies() {
    ts.cmd("emerge -16,-16,-16 31,31,31");
    ts.cmd("join sam");
    ts.cmd("pos sam 0.5,1,0.5");
  }
  World& world() { return ts.api().world(); }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  TestServer ts{whole_game()};
};

} // namespace

TEST_F(BothFamilies, AnExtendedFireCallsTheBaseBurnAwayHook) {
  std::vector<Pos> burned;
  ItemDef gunpowder;
  gunpowder.name = ":test:gunpowder";
  gunpowder.groups = {{"flammable", 5}};
  gunpowder.custom_ops[kBurnAwayOp] = BurnAwayFn([&burned](Pos p) { burned.push_back(p); });
  ts.api().items().register_node(gunpowder);
  world().swap_node({0, 5, 0}, Node{kFire});
  // Directly below the fire, as its only flammable neighbour, so the hook's position is certain.
  world().set_node({0, 4, 0}, Node{"test:gunpowder"});
  ASSERT_TRUE(ts.cmd(rule("Remove flammable nodes", {0, 5, 0}))["ok"].get<bool>());
  EXPECT_EQ(burned, (std::vector<Pos>{{0, 4, 0}}));
  EXPECT_EQ(at({0, 4, 0}), "test:gunpowder");
  // Both families' rules carry the same label; the verb runs the one that acts on the node.
  int with_label = 0;
  const Json rules = ts.cmd("rules")["rules"];
  for (const auto& r : rules) with_label += r["label"] == "Remove flammable nodes";
  EXPECT_EQ(with_label, 2);
}

TEST_F(BothFamilies, RainPutsOutOutdoorOrdinaryFireButNeverEternalFire) {
  ItemDef netherrack;
  // Registered without an ignite hook: the fire turns eternal through its own construct, by the
  // name of the node below.
  netherrack.name = ":vkt_nether:netherrack";
  ts.api().items().register_node(netherrack);
  world().set_node({0, 4, 0}, Node{"vkt_nether:netherrack"});
  world().set_node({0, 5, 0}, Node{kFire});
  ASSERT_EQ(at({0, 5, 0}), kEternalFire);
  // swap_node runs no construct, so this fire stays ordinary and has no timer that could end it
  // before the rain rule runs.
  world().swap_node({3, 5, 0}, Node{kFire});
  auto& weather = *ts.api().modules().table<VktWeather>("vkt_weather");
  weather.change_weather("rain", 100000);
  ts.step(0.6);
  ASSERT_TRUE(ts.cmd(rule("Rain extinguishes fire", {3, 5, 0}))["ok"].get<bool>());
  EXPECT_EQ(at({3, 5, 0}), "air");
  // The rule does not act on eternal fire, so the command reports failure; the 30 s of rain that
  // follow check the same through normal stepping.
  EXPECT_FALSE(ts.cmd(rule("Rain extinguishes fire", {0, 5, 0}))["ok"].get<bool>());
  ts.step(30);
  EXPECT_EQ(at({0, 5, 0}), kEternalFire);
}

TEST_F(BothFamilies, APlayerNearBothKindsHearsBothLoops) {
  world().set_node({0, 3, 2}, Node{kPermanentFlame});
  world().swap_node({2, 3, 0}, Node{kEternalFire});
  ts.events.clear();
  ts.cmd("step 3");
  int loops = 0;
  // Both families play a sound of the same name, so the two loops can only be told by their
  // number.
  for (const auto& e : ts.events) loops += e.value("event", "") == "sound" && e.value("name", "") == "fire_fire";
  EXPECT_EQ(loops, 2);
  // Each family keeps its own handle for a player, and a handle of 0 would mean no loop is held.
  // Checking both rules out one family having started two.
  EXPECT_NE(ts.api().modules().table<VktFire>("vkt_fire")->ambience->handle_of("sam"), 0);
  EXPECT_NE(ts.api().modules().table<FireTable>("fire")->ambience->handle_of("sam"), 0);
}

// Timers are kept with the map: after a restart the flames and the lava carry on.
TEST(FiresAcrossARestart, FlameFireAndLavaTimersResume) {
  TempDir dir;
  const Pos flame{0, 5, 0}, fire{4, 5, 0}, eternal{8, 5, 0}, lava{12, 5, 0};
  {
    // This server lives in the inner block, so it is gone before the second one opens the same
    // directory.
    TestServer ts(whole_game(dir.path()));
    ts.cmd("emerge -16,-16,-16 31,31,31");
    World& w = ts.api().world();
    // Fuel below the basic flame, so that it is still burning at the end.
    w.set_node({0, 4, 0}, Node{"default:wood"});
    w.set_node(flame, Node{kBasicFlame});
    // Far from the End's height, bedrock leaves the fire above it ordinary, so the test covers
    // both kinds of extended fire.
    w.swap_node(fire - Pos{0, 1, 0}, Node{"vkt_core:bedrock"});
    w.set_node(fire, Node{kFire});
    w.set_node(eternal, Node{kEternalFire});
    w.set_node(lava, Node{kLavaSource});
    for (Pos p : {flame, fire, eternal, lava}) ASSERT_TRUE(w.get_timer(p).has_value()) << pos_to_string(p);
    // Writes the map with its timers before the server goes.
    ASSERT_TRUE(ts.cmd("save")["ok"].get<bool>());
  }
  TestServer ts(whole_game(dir.path()));
  ts.cmd("join sam");
  ts.cmd("pos sam 0.5,1,0.5");
  World& w = ts.api().world();
  // The saved blocks have to be loaded again before their timers can be read.
  ts.cmd("emerge -16,-16,-16 31,31,31");
  for (Pos p : {flame, fire, eternal, lava}) EXPECT_TRUE(w.get_timer(p).has_value()) << pos_to_string(p);
  const double lava_timeout = w.get_timer(lava)->timeout;
  // Goes past the full timeout, so the timer runs even if none of it had elapsed yet.
  ts.step(lava_timeout + 0.5);
  EXPECT_EQ(w.get_node(eternal).name, kEternalFire);
  auto t = w.get_timer(lava);
  ASSERT_TRUE(t.has_value()) << "the lava timer ran and started again";
  // Had the old timer merely kept counting, elapsed would now be at least 0.5 s above its timeout;
  // a smaller value means a new timer.
  EXPECT_LT(t->elapsed, lava_timeout);
  EXPECT_EQ(w.get_node(flame).name, kBasicFlame);
}
