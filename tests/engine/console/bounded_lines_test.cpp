// Lines that would never finish, or compute with positions outside the world
// or the integer range, are refused before any work.
#include <gtest/gtest.h>

#include <atomic>

#include "support/test_server.h"

using namespace vk;

namespace {

TEST(BoundedLines, EndlessStepsHugeBoxesAndOutOfWorldPositionsAreRefused) {
  test::TestServer ts(test::TestServerOptions{.settings = {{"mg_name", "singlenode"}}});
  ASSERT_EQ(ts.cmd("join bob")["ok"], true);
  // A case names a fragment of the expected error, so a line refused for some other reason still
  // fails. The step limit applies to SECONDS divided by DTIME: "step 1000 0.001" would be 1000000
  // steps. The second emerge gives its corners unsorted, x running from 31000 down to 8, and must
  // still be measured as a large box.
  struct Case {
    const char* line;
    const char* error_part;
  } cases[] = {
      {"step 0 1e-20", "DTIME must lie between 0.001 and 60"},
      {"step 1 0.0009", "DTIME"},
      {"step 10000000 0.1", "at most 100000 steps"},
      {"step 1000 0.001", "at most 100000 steps"},
      {"find 2147483647,0,0 2147483647,0,0 air", "outside the world"},
      {"find -31000,-31000,-31000 31000,31000,31000 air", "too large"},
      {"emerge -31000,-31000,-31000 31000,31000,31000", "more than 32 generation chunks"},
      {"emerge 31000,0,5 8,3,4", "more than 32 generation chunks"},
      {"emerge 0,0,0 0,31001,0", "outside the world"},
      {"additem 2147483647,0,0 default:stone", "outside the world"},
      {"additem 1e300,0,0 default:stone", "outside the world"},
      {"additem 31000.6,0,0 default:stone", "outside the world"},
      {"addentity 0,-1e19,0 __builtin:item", "outside the world"},
      {"objects 0,0,1e300 5", "outside the world"},
      {"node -2147483648,0,0", "outside the world"},
      {"light 0,31001,0", "outside the world"},
      {"meta 0,0,-31001", "outside the world"},
      {"use bob 2147483647,0,0 +x", "outside the world"},
      {"place bob 31000,0,0 +x", "not loaded"}, // its front cell lies beyond the edge
      {"place bob 0,0,0 +y 0,1e300,0", "outside the world"},
      {"dig bob -2147483648,-2147483648,-2147483648", "outside the world"},
      {"punch bob 0,99999,0", "outside the world"},
      {"pos bob 1e300,0,0", "outside the world"},
  };
  for (const auto& c : cases) {
    Json a = ts.cmd(c.line);
    EXPECT_EQ(a["ok"], false) << c.line;
    EXPECT_NE(a.value("error", "").find(c.error_part), std::string::npos) << c.line << ": " << a;
  }
  // The edges of the world are inside it.
  EXPECT_EQ(ts.cmd("node 31000,-31000,31000")["ok"], true);
  // A fractional position belongs to the nearest node: 31000.4 is still node 31000, while 31000.6
  // in the table above would be 31001.
  EXPECT_EQ(ts.cmd("additem 31000.4,0,0 default:stone")["ok"], true);
  // 100 / 0.001 is exactly the limit of 100000 steps, so rounding in the division must not push it
  // over.
  EXPECT_EQ(ts.cmd("step 100 0.001")["ok"], true);
}

TEST(BoundedLines, TheStopFlagEndsALongStepBetweenSteps) {
  test::TestServer ts;
  std::atomic<bool> stop{false};
  ts.engine().set_stop_flag(&stop);
  int steps = 0;
  // Runs once in each step and raises the flag during the third, from inside the command it is
  // meant to end.
  ts.engine().server.register_step([&](double) {
    if (++steps == 3) stop = true;
  });
  // Without the flag this would be 10000 steps. Being stopped is no error, so the answer is still
  // ok.
  EXPECT_EQ(ts.cmd("step 1000")["ok"], true);
  EXPECT_EQ(steps, 3);
  // Three steps at the default 0.1 seconds: the clock advances by the steps really made, not by
  // the 1000 seconds asked for.
  EXPECT_NEAR(ts.engine().clock.game_time(), 0.3, 1e-9);
}

} // namespace
