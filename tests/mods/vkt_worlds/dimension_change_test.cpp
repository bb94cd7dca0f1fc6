/*
 * Checks that a player's change of dimension is noticed by polling and reported to the registered
 * callbacks. The fixture swaps the player source for its own list, so a test moves a player by
 * editing a height and then steps the server far enough for a poll. The poll compares the
 * dimension of each height with the last one recorded at join or at an earlier change. The last
 * test leaves the source alone and uses players joined through the server.
 */
#include <gtest/gtest.h>

#include "mods/vkt_worlds/vkt_worlds_table.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Players whose positions the test moves, and the callback calls seen.
class DimensionChanges : public ::testing::Test {
protected:
  void SetUp() override {
    worlds.set_player_source([this] { return players; });
    worlds.register_on_dimension_change(
        [this](const std::string& player, const std::string& dimension) { calls.push_back(player + " " + dimension); });
  }
  // Edits only the test's own list; the module learns of the new height at its next poll.
  void move(const std::string& name, double y) {
    for (auto& p : players)
      if (p.name == name) p.pos.y = y;
  }
  void join(const std::string& name, double y) {
    // Both are needed: the list feeds the polls, and on_join records the dimension that the first
    // poll compares with.
    players.push_back({name, {0.3, y, 0.7}});
    worlds.on_join(name, {0.3, y, 0.7});
  }

  // Declared before worlds, which is initialised from it.
  test::TestServer ts{{.modules = std::vector<std::string>{"vkt_init", "vkt_worlds"}}};
  VktWorlds& worlds = *ts.api().modules().table<VktWorlds>("vkt_worlds");
  std::vector<PolledPlayer> players;
  std::vector<std::string> calls;
};

} // namespace

TEST_F(DimensionChanges, JoinRecordsWithoutCallback) {
  join("ann", -29000);
  EXPECT_EQ(worlds.last_known_dimension("ann"), "nether");
  ts.step(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(worlds.last_known_dimension("bob"), std::nullopt);
}

TEST_F(DimensionChanges, OneCallPerChangeAtTheNextPoll) {
  join("ann", 10);
  join("bob", 10);
  move("ann", -500.5);
  ts.step(0.5);
  EXPECT_TRUE(calls.empty()); // not polled yet
  ts.step(0.7);
  EXPECT_EQ(calls, std::vector<std::string>{"ann void"});
  EXPECT_EQ(worlds.last_known_dimension("ann"), "void");
  ts.step(5);
  EXPECT_EQ(calls.size(), 1u); // staying in the void calls nothing more

  move("ann", 20);
  move("bob", -29000);
  ts.step(1.2);
  // Both moves fall into one poll, and the calls follow the order of the player list.
  EXPECT_EQ(calls, (std::vector<std::string>{"ann void", "ann overworld", "bob nether"}));
}

TEST_F(DimensionChanges, ARoundTripWithinOnePollCallsNothing) {
  join("ann", 10);
  // Starting just after a poll leaves the trip to the void and back between two polls, where it
  // goes unseen.
  ts.step(1.05); // a poll has just run
  move("ann", -500);
  ts.step(0.5);
  move("ann", 10);
  ts.step(1.2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(DimensionChanges, CallbacksRunInRegistrationOrderBeforeTheRecord) {
  std::vector<std::string> order;
  worlds.register_on_dimension_change([&](const std::string& player, const std::string&) {
    // Reads the record while the change is being reported: it still holds the old dimension, so a
    // callback can tell where the player came from.
    order.push_back("second saw " + worlds.last_known_dimension(player).value_or("none"));
  });
  join("ann", 10);
  // Called directly, without a poll; the dimension is the one passed in, although ann's height is
  // still in the overworld.
  worlds.dimension_change("ann", "end");
  EXPECT_EQ(calls, std::vector<std::string>{"ann end"});
  EXPECT_EQ(order, std::vector<std::string>{"second saw overworld"});
  EXPECT_EQ(worlds.last_known_dimension("ann"), "end");
  EXPECT_EQ(worlds.registered_on_dimension_change().size(), 2u);
}

TEST_F(DimensionChanges, WithoutAPlayerSourceThereAreNoPlayers) {
  // The poll has to check for an empty std::function, because calling one throws.
  worlds.set_player_source(nullptr);
  ts.step(3);
  EXPECT_TRUE(calls.empty());
}

TEST(DimensionChangeThroughPlayers, ConnectedPlayersArePolled) {
  vk::test::TestServer ts({.modules = std::vector<std::string>{"vkt_init", "vkt_worlds"}});
  auto* worlds = ts.api().modules().table<vk::VktWorlds>("vkt_worlds");
  ASSERT_NE(worlds, nullptr);
  std::vector<std::string> seen;
  worlds->register_on_dimension_change(
      [&](const std::string& player, const std::string& dim) { seen.push_back(player + ":" + dim); });
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  // Joining through the server has already recorded the dimension, so the move below is the only
  // change reported.
  EXPECT_EQ(worlds->last_known_dimension("sam"), "overworld");
  ASSERT_TRUE(ts.cmd("pos sam 0,-29000,0")["ok"].get<bool>());
  ts.step(1.2);
  EXPECT_EQ(seen, (std::vector<std::string>{"sam:nether"}));
}
