/*
 * Drives the protect and unprotect commands as an operator would and checks their JSON answers
 * against what the world then reports for a position and a player. Each test has its own server
 * without modules, so no box carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

struct Protection : ::testing::Test {
  TestServer s{test::TestServerOptions{.modules = std::vector<std::string>{}}};
  World& world() { return s.engine().world; }
};

TEST_F(Protection, NothingIsProtectedUntilTheOperatorAddsABox) {
  EXPECT_FALSE(world().is_protected({0, 0, 0}, "alice"));
  ASSERT_EQ(s.cmd("protect 5,5,5 -5,-5,-5 bob")["ok"], true);
  EXPECT_TRUE(world().is_protected({0, 0, 0}, "alice"));
  EXPECT_TRUE(world().is_protected({-5, 5, -5}, "alice"));
  EXPECT_FALSE(world().is_protected({0, 0, 0}, "bob"));
  EXPECT_FALSE(world().is_protected({6, 0, 0}, "alice"));
  // The corners come in the opposite order to the protect command, yet name the same box.
  auto answer = s.cmd("unprotect -5,-5,-5 5,5,5");
  EXPECT_EQ(answer["boxes"], Json::array());
  EXPECT_FALSE(world().is_protected({0, 0, 0}, "alice"));
}

TEST_F(Protection, TheSameCornersReplaceABox) {
  s.cmd("protect 0,0,0 1,1,1");
  auto answer = s.cmd("protect 1,1,1 0,0,0 carol");
  ASSERT_EQ(answer["boxes"].size(), 1u);
  EXPECT_EQ(answer["boxes"][0]["allowed"], Json::array({"carol"}));
  EXPECT_EQ(answer["boxes"][0]["min"], Json::array({0, 0, 0}));
}

TEST_F(Protection, BadArgumentsAreRefused) {
  // The fourth line is well formed and fails only because no such box exists; the others lack a
  // corner or a coordinate.
  for (const char* line : {"protect", "protect 1,2,3", "protect 1,2 3,4,5", "unprotect 0,0,0 1,1,1", "unprotect x"})
    EXPECT_EQ(s.cmd(line)["ok"], false) << line;
}

TEST_F(Protection, AViolationIsPrintedAsAnEvent) {
  s.cmd("protect 0,0,0 1,1,1");
  // Drops what the setup printed, so the count below covers the violation alone.
  s.events.clear();
  world().record_protection_violation({1, 0, 1}, "alice");
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0]["event"], "protection_violation");
  EXPECT_EQ(s.events[0]["pos"], Json::array({1, 0, 1}));
  EXPECT_EQ(s.events[0]["player"], "alice");
}

} // namespace
} // namespace vk
