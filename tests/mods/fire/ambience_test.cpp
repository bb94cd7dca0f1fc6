/*
 * Checks the looped fire sound a player hears near flames: its gain, its place, and when it starts
 * and stops. The tests set flames straight into the world, then either call the sound update for
 * sam or run a cycle through the console, and read the recorded events. Those events pile up, so a
 * test clears them before the step whose sounds it counts.
 */
#include "fire_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class Ambience : public FireTest {
protected:
  explicit Ambience(TestServerOptions options = fire_options()) : FireTest(std::move(options)) {}
  // Flames that the rules and timers leave alone: permanent ones.
  void flames(int n, int y = 4) {
    for (int i = 0; i < n; ++i) set({i % 5, y, i / 5}, kPermanentFlame);
  }
  // The exact match on "to" leaves out a loop that was sent to several players at once.
  std::vector<Json> loops_for(const std::string& player) {
    std::vector<Json> out;
    for (const auto& e : sounds("fire_fire"))
      if (e["to"] == Json::array({player})) out.push_back(e);
    return out;
  }
  // Runs one ambience cycle through the console, so its events are kept.
  void cycle() { ts.cmd("step 3"); }
};

class QuietAmbience : public Ambience {
protected:
  // This list replaces the default settings of fire_options, so enable_fire has to be given again.
  QuietAmbience() : Ambience(fire_options({{"enable_fire", "true"}, {"flame_sound", "false"}})) {}
};

} // namespace

TEST_F(Ambience, GainRisesWithTheFlamesUpToSixteen) {
  struct Row {
    int flames;
    double gain;
  };
  // The gains fit 0.06 + 0.0075 * n with n capped at 16: 8 flames give 0.12, 16 give 0.18, and 20
  // still give 0.18.
  for (Row r : {Row{1, 0.0675}, Row{8, 0.12}, Row{16, 0.18}, Row{20, 0.18}}) {
    SCOPED_TRACE(r.flames);
    // Emptying the area first makes the flame count exact whatever order the rows stand in.
    for (const auto& p : world().find_nodes_in_area({-8, -8, -8}, {9, 9, 9}, {kPermanentFlame}).positions)
      set(p, "air");
    flames(r.flames);
    ts.events.clear();
    fire().update_player_sound(*ts.api().players().get("sam"));
    auto loops = loops_for("sam");
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_NEAR(loops[0]["gain"].get<double>(), r.gain, 1e-9);
    EXPECT_EQ(loops[0]["loop"], true);
    EXPECT_EQ(loops[0]["max_hear_distance"], 32);
  }
}

TEST_F(Ambience, TheLoopSitsAtTheFlameOrTheCentreOfTheirBox) {
  set({2, 3, 4}, kPermanentFlame);
  cycle();
  ASSERT_EQ(loops_for("sam").size(), 1u);
  EXPECT_EQ(loops_for("sam")[0]["pos"], Json::array({2, 3, 4}));
  set({-3, 5, 7}, kBasicFlame);
  ts.events.clear();
  cycle();
  ASSERT_EQ(loops_for("sam").size(), 1u);
  // The box runs from (-3, 3, 4) to (2, 5, 7), so its centre is (-0.5, 4, 5.5). Basic and
  // permanent flames count alike.
  EXPECT_EQ(loops_for("sam")[0]["pos"], Json::array({-0.5, 4, 5.5}));
}

// The cube of 8 nodes around the player spans several blocks: flames at its
// far corners count, ones a node beyond it do not.
TEST_F(Ambience, FlamesCountUpToTheEdgeOfTheCubeAcrossBlocks) {
  ts.cmd("pos sam 8,8,8");
  for (Pos p : {Pos{0, 0, 0}, Pos{16, 16, 16}, Pos{-1, 8, 8}, Pos{17, 8, 8}, Pos{8, -1, 8}, Pos{8, 8, 17}})
    set(p, kPermanentFlame);
  ts.events.clear();
  fire().update_player_sound(*ts.api().players().get("sam"));
  auto loops = loops_for("sam");
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0]["pos"], Json::array({8, 8, 8}));
  // The gain is needed beside the position: counting both x = -1 and x = 17 would leave the centre
  // at 8.
  EXPECT_NEAR(loops[0]["gain"].get<double>(), 0.075, 1e-9); // two flames
}

TEST_F(Ambience, EachCycleReplacesTheLoopAndStopsItWhenTheFlamesAreGone) {
  ts.cmd("join kim");
  ts.cmd("pos kim 100.5,1,0.5"); // no flames near kim
  flames(3);
  cycle();
  auto first = loops_for("sam");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(loops_for("kim").empty());
  ts.events.clear();
  cycle();
  ASSERT_EQ(events("sound_stop").size(), 1u);
  EXPECT_EQ(events("sound_stop")[0]["handle"], first[0]["handle"]);
  ASSERT_EQ(loops_for("sam").size(), 1u);
  const int64_t second = loops_for("sam")[0]["handle"];
  EXPECT_EQ(fire().ambience->handle_of("sam"), second);
  for (const auto& p : world().find_nodes_in_area({-8, -8, -8}, {9, 9, 9}, {kPermanentFlame}).positions) set(p, "air");
  ts.events.clear();
  cycle();
  EXPECT_TRUE(loops_for("sam").empty());
  ASSERT_EQ(events("sound_stop").size(), 1u);
  EXPECT_EQ(events("sound_stop")[0]["handle"], second);
  // A handle of 0 means that the player has no loop.
  EXPECT_EQ(fire().ambience->handle_of("sam"), 0);
}

TEST_F(Ambience, LeavingStopsThePlayersLoop) {
  flames(2);
  cycle();
  // Taken before the player leaves, because handle_of answers 0 afterwards.
  const int64_t handle = fire().ambience->handle_of("sam");
  ASSERT_NE(handle, 0);
  ts.cmd("leave sam");
  EXPECT_EQ(fire().ambience->handle_of("sam"), 0);
  EXPECT_FALSE(ts.api().effects().sound_playing(handle));
}

TEST_F(QuietAmbience, WithoutFlameSoundThereIsNoAmbience) {
  EXPECT_EQ(fire().ambience, nullptr);
  flames(4);
  cycle();
  EXPECT_TRUE(sounds("fire_fire").empty());
}
