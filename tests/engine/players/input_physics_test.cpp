/*
 * Drives player controls and physics factors through console commands and server steps, then looks
 * at what handlers and the player report. Control changes only become press, hold and release
 * reports when the server steps, so a test must step after each "controls" command. Physics
 * factors are named numbers per attribute; their product becomes the player's override, and the
 * factors themselves are kept as JSON in the player's metadata, from which a join works the
 * override out again.
 */
#include <gtest/gtest.h>

#include "engine/players/input_events.h"
#include "engine/players/player_physics.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

struct Report {
  std::string kind, control;
  double held;
  // Compares held exactly, which suits presses, as they report 0. Held times summed from steps are
  // checked with EXPECT_NEAR instead.
  bool operator==(const Report&) const = default;
};

TEST(InputEvents, PressThenAHoldEveryStepThenOneRelease) {
  TestServer s({.modules = std::vector<std::string>{}});
  std::vector<Report> seen;
  auto& input = s.engine().input_events;
  input.register_on_press([&](Player&, const std::string& c, double h) { seen.push_back({"press", c, h}); });
  input.register_on_hold([&](Player&, const std::string& c, double h) { seen.push_back({"hold", c, h}); });
  input.register_on_release([&](Player&, const std::string& c, double h) { seen.push_back({"release", c, h}); });
  s.cmd("join alice");
  s.step(0.1);
  EXPECT_TRUE(seen.empty());
  s.cmd("controls alice place=1");
  // The 0.3 is run in steps of 0.1: the first reports the press with 0, the next two report holds
  // of 0.1 and 0.2. The release comes one step later and repeats the last held time, 0.2, without
  // adding the step in which the control was already up.
  s.step(0.3);
  s.cmd("controls alice place=0");
  s.step(0.2);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (Report{"press", "place", 0}));
  EXPECT_EQ(seen[1].kind, "hold");
  EXPECT_NEAR(seen[1].held, 0.1, 1e-9);
  EXPECT_NEAR(seen[2].held, 0.2, 1e-9);
  EXPECT_EQ(seen[3].kind, "release");
  EXPECT_NEAR(seen[3].held, 0.2, 1e-9);
}

TEST(InputEvents, StateIsMadeAtJoinAndDroppedAtLeave) {
  TestServer s({.modules = std::vector<std::string>{}});
  std::vector<Report> seen;
  auto& input = s.engine().input_events;
  input.register_on_press([&](Player&, const std::string& c, double h) { seen.push_back({"press", c, h}); });
  input.register_on_release([&](Player&, const std::string& c, double h) { seen.push_back({"release", c, h}); });
  // A handler that makes the player leave stops the reports of that player.
  input.register_on_press([&](Player& p, const std::string& c, double) {
    if (c == "jump") s.engine().players.leave(p.player_name());
  });
  s.cmd("join alice");
  s.cmd("controls alice sneak=1 jump=1");
  s.step(0.1);
  EXPECT_FALSE(s.engine().players.is_connected("alice"));
  // Joining again starts from nothing held: the sneak still down is a fresh press.
  s.cmd("join alice");
  s.cmd("controls alice sneak=1");
  s.step(0.1);
  EXPECT_EQ(seen, (std::vector<Report>{{"press", "jump", 0}, {"press", "sneak", 0}}));
}

TEST(PlayerPhysics, TheOverrideIsTheProductOfAllFactors) {
  TestServer s({.modules = std::vector<std::string>{}});
  s.cmd("join alice");
  Player& p = *s.engine().players.get("alice");
  auto& physics = s.engine().player_physics;
  EXPECT_TRUE(physics.add_factor(p, "speed", "a:slow", 0.5));
  EXPECT_TRUE(physics.add_factor(p, "speed", "b:slower", 0.25));
  EXPECT_TRUE(physics.add_factor(p, "jump", "a:slow", 2));
  // 0.5 * 0.25 = 0.125. Once "a:slow" is replaced by 0.8 the product is 0.8 * 0.25 = 0.2, and with
  // no factors left it is 1.
  EXPECT_DOUBLE_EQ(p.physics_override().speed, 0.125);
  EXPECT_DOUBLE_EQ(p.physics_override().jump, 2);
  EXPECT_TRUE(physics.add_factor(p, "speed", "a:slow", 0.8)); // replaces its own factor
  EXPECT_DOUBLE_EQ(p.physics_override().speed, 0.2);
  physics.remove_factor(p, "speed", "b:slower");
  EXPECT_DOUBLE_EQ(p.physics_override().speed, 0.8);
  physics.remove_factor(p, "speed", "a:slow");
  physics.remove_factor(p, "speed", "never:there");
  EXPECT_DOUBLE_EQ(p.physics_override().speed, 1);
  // Factors are kept per attribute, so removing "a:slow" from speed leaves the jump factor of the
  // same name alone.
  EXPECT_EQ(physics.get_factor(p, "jump", "a:slow"), 2);
  EXPECT_EQ(physics.get_factor(p, "speed", "a:slow"), std::nullopt);
  // Refused: an unknown attribute and values that are not finite.
  EXPECT_FALSE(physics.add_factor(p, "sneak", "a:x", 0));
  EXPECT_FALSE(physics.add_factor(p, "speed", "a:x", std::nan("")));
  EXPECT_FALSE(physics.add_factor(p, "speed", "a:x", INFINITY));
  EXPECT_DOUBLE_EQ(p.physics_override().speed, 1);
  EXPECT_EQ(s.cmd("player alice")["physics"]["jump"], 2);
}

TEST(PlayerPhysics, FactorsAreKeptInMetadataAndAppliedAgainAtJoin) {
  TestServer s({.modules = std::vector<std::string>{}});
  s.cmd("join alice");
  s.engine().player_physics.add_factor(*s.engine().players.get("alice"), "speed", "m:x", 0.3);
  // The metadata value is a string that holds JSON, so it is parsed before comparing; key order
  // and spacing then do not matter.
  const Json meta = Json::parse(s.cmd("pmeta alice playerphysics:physics")["value"].get<std::string>());
  EXPECT_EQ(meta, (Json{{"speed", {{"m:x", 0.3}}}}));
  s.cmd("leave alice");
  s.cmd("join alice");
  EXPECT_DOUBLE_EQ(s.engine().players.get("alice")->physics_override().speed, 0.3);
  // Stored text that is not a table of numbers counts as no factors.
  for (const char* bad : {"not json", "[1,2]", R"({"speed":{"m:x":"fast"},"gravity":7})"}) {
    s.cmd("leave alice");
    s.cmd("join alice");
    Player& p = *s.engine().players.get("alice");
    p.set_meta(PlayerPhysics::kMetaKey, bad);
    // Puts the live override back to its defaults, so the values checked after the rejoin come
    // from reading the metadata and not from the 0.3 applied before.
    p.set_physics_override({});
    s.cmd("leave alice");
    s.cmd("join alice");
    EXPECT_DOUBLE_EQ(s.engine().players.get("alice")->physics_override().speed, 1) << bad;
    EXPECT_DOUBLE_EQ(s.engine().players.get("alice")->physics_override().gravity, 1) << bad;
  }
}

} // namespace
} // namespace vk
