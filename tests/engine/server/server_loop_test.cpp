/*
 * Drives a test server built with start set to false, so engine time moves only when a test calls
 * step. The ServerLoop tests record what ran in a vector or counter and compare it with the order
 * or count the loop must keep. The Engine tests check a settings fallback and, by starting two
 * servers in turn on one world folder, what a shutdown leaves for the next start.
 */
#include <gtest/gtest.h>

#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

TEST(ServerLoop, StepCallbacksThenDelayedCallsThenPhases) {
  test::TestServer ts({.start = false});
  auto& server = ts.engine().server;
  std::vector<std::string> order;
  // Registered before the step callbacks yet expected last, so the result can't come from
  // registration order. The delayed call has no wait and still runs after both step callbacks.
  server.add_phase(Server::phase_node_timers, [&](double) { order.push_back("timers"); });
  server.register_step([&](double dt) { order.push_back("step1:" + std::to_string(int(dt * 100))); });
  server.register_step([&](double) { order.push_back("step2"); });
  server.after(0, [&] { order.push_back("delayed"); });
  ts.engine().step(0.09);
  EXPECT_EQ(order, (std::vector<std::string>{"step1:9", "step2", "delayed", "timers"}));
}

TEST(ServerLoop, DelayedCallsRunInDueThenSchedulingOrder) {
  test::TestServer ts({.start = false});
  auto& server = ts.engine().server;
  std::vector<int> ran;
  // Even numbers are due at 0.2 and odd ones at 0.5, so 0, 2, 4 run in the first 0.3 and 1, 3 only
  // once the total reaches 0.6. Calls with equal delays keep the order they were scheduled in.
  for (int i = 0; i < 5; ++i) {
    int captured = i; // closures keep their captured values
    server.after(i % 2 ? 0.5 : 0.2, [&ran, captured] { ran.push_back(captured); });
  }
  server.after(0.25, [&] { server.after(0, [&] { ran.push_back(99); }); }); // runs at the step after
  ts.step(0.3);
  EXPECT_EQ(ran, (std::vector<int>{0, 2, 4}));
  ts.step(0.1);
  EXPECT_EQ(ran, (std::vector<int>{0, 2, 4, 99}));
  ts.step(0.2);
  EXPECT_EQ(ran, (std::vector<int>{0, 2, 4, 99, 1, 3}));
  EXPECT_EQ(server.pending_delayed_calls(), 0u);
}

TEST(ServerLoop, RunForLandsExactlyOnTheRequestedTime) {
  test::TestServer ts({.start = false});
  int steps = 0;
  ts.engine().server.register_step([&](double) { ++steps; });
  ts.step(1.0, 0.3);
  EXPECT_NEAR(ts.engine().clock.game_time(), 1.0, 1e-9);
  EXPECT_EQ(steps, 4); // 0.3 * 3 and one step of 0.1
}

TEST(ServerLoop, ShutdownRunsCallbacksOnceThenSaves) {
  test::TestServer ts({.start = false});
  std::vector<std::string> order;
  ts.engine().server.register_on_shutdown([&] { order.push_back("shutdown"); });
  ts.engine().server.add_save_hook("test", [&] { order.push_back("save"); });
  ts.engine().shutdown();
  ts.engine().shutdown();
  EXPECT_EQ(order, (std::vector<std::string>{"shutdown", "save"}));
}

TEST(Engine, StepLengthSettingFallsBack) {
  test::TestServer a({.settings = {{"dedicated_server_step", "0.2"}}, .start = false});
  EXPECT_DOUBLE_EQ(a.engine().step_length(), 0.2);
  // "fast" is not a number, so the step length becomes 0.09 instead of an error or zero.
  test::TestServer b({.settings = {{"dedicated_server_step", "fast"}}, .start = false});
  EXPECT_DOUBLE_EQ(b.engine().step_length(), 0.09);
}

TEST(Engine, WorldFolderIsCreatedAndKeepsTimeAcrossRestarts) {
  test::TempDir dir;
  std::string world = dir.file("w");
  {
    test::TestServer ts({.settings = {{"seed", "777"}}, .world_dir = world, .start = false});
    EXPECT_TRUE(ts.engine().world_created());
    ts.engine().clock.set_time_of_day(0.5);
    ts.step(12.5);
    ts.engine().shutdown();
  }
  // No seed is passed this time, so the 777 read below can only come from the world folder.
  test::TestServer again({.world_dir = world, .start = false});
  EXPECT_FALSE(again.engine().world_created());
  EXPECT_EQ(again.engine().settings.get_string("seed", ""), "777");
  EXPECT_EQ(again.engine().settings.get_string("mg_name", ""), "v7");
  EXPECT_NEAR(again.engine().clock.game_time(), 12.5, 1e-9);
  // The clock runs 72 times real speed over a day of 86400 seconds: 12.5 seconds add 900 / 86400,
  // about 0.0104, to the 0.5 set before.
  EXPECT_NEAR(again.engine().clock.time_of_day(), 0.5 + 12.5 * 72 / 86400, 1e-9);
}
