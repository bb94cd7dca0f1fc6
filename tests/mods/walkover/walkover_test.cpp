// The walk-over step: which cell answers, how often, and for whom.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "support/test_server.h"

using namespace vk;

namespace {

struct WalkOver : ::testing::Test {
  WalkOver()
      : s(test::TestServerOptions{.modules = std::vector<std::string>{"walkover"},
                                  .settings = {{"mg_name", "singlenode"}}}) {
    ItemDef pad;
    pad.name = "test:pad";
    pad.type = ItemType::node;
    pad.on_walk_over = [this](Pos p, const Node& n, ObjectRef* who) {
      calls.push_back({p, n.name, who ? who->player_name() : ""});
    };
    s.engine().items.register_node(pad);
    s.api().world().emerge_area({-16, -16, -16}, {15, 15, 15});
    s.api().world().set_node({2, 0, 3}, Node{"test:pad"});
    ann = s.api().players().join("ann");
  }
  struct Call {
    Pos pos;
    std::string node, player;
    bool operator==(const Call&) const = default;
  };
  test::TestServer s;
  PlayerPtr ann;
  std::vector<Call> calls;
};

TEST_F(WalkOver, TheCellUnderTheFeetAnswers) {
  struct Case {
    double feet_y;
    bool on_pad;
  };
  // The pad's top is at 0.5; up to half a node above it the pad answers,
  // and feet at a whole height find the cell below.
  const Case cases[] = {{0.5, true}, {0.9, true}, {1.0, true}, {1.01, false}, {0.0, false}, {-0.4, false}};
  for (const Case& c : cases) {
    calls.clear();
    ann->set_pos({2.3, c.feet_y, 2.8});
    s.step(0.3);
    if (c.on_pad) {
      EXPECT_EQ(calls, (std::vector<Call>{{{2, 0, 3}, "test:pad", "ann"}})) << c.feet_y;
    } else {
      EXPECT_TRUE(calls.empty()) << c.feet_y;
    }
  }
}

TEST_F(WalkOver, RunsAtLeastAThirdOfASecondApartForEveryPlayer) {
  ann->set_pos({2, 0.5, 3});
  s.step(3.0); // 0.1 s steps: a run every third step
  EXPECT_EQ(calls.size(), 10u);

  // The time past 0.3 s is dropped: with 0.25 s steps, every second step runs.
  calls.clear();
  s.step(2.0, 0.25);
  EXPECT_EQ(calls.size(), 4u);

  // Two players on the same node: two calls in one run.
  calls.clear();
  s.api().players().join("bob")->set_pos({2.4, 1.0, 3.4});
  s.step(0.3);
  EXPECT_EQ(calls, (std::vector<Call>{{{2, 0, 3}, "test:pad", "ann"}, {{2, 0, 3}, "test:pad", "bob"}}));
}

TEST(WalkOverGame, StandingOnRedstoneOreLightsIt) {
  test::TestServer s(test::TestServerOptions{.settings = {{"mg_name", "singlenode"}}});
  ASSERT_EQ(s.cmd("emerge 0,0,0 15,15,15")["ok"], true);
  ASSERT_EQ(s.cmd("setnode 4,4,4 vkt_core:stone_with_redstone")["ok"], true);
  ASSERT_EQ(s.cmd("join sam")["ok"], true);
  ASSERT_EQ(s.cmd("pos sam 4.2,4.5,3.9")["ok"], true);
  s.step(0.4);
  EXPECT_EQ(s.cmd("node 4,4,4")["name"], "vkt_core:stone_with_redstone_lit");
}

// A player somewhere far outside the world (placed there by game code) reads
// an empty cell; no coordinate overflows.
TEST_F(WalkOver, APlayerFarOutsideTheWorldFindsNothingUnderfoot) {
  for (const Vec3d& far : {Vec3d{1e300, 0, 0}, Vec3d{0, -1e300, 0}, Vec3d{2147483647, 5, -2147483648.0}}) {
    ann->set_pos(far);
    s.step(0.3);
  }
  EXPECT_TRUE(calls.empty());
}

} // namespace
