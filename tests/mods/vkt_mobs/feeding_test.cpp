// Feeding: healing, growing a child, taming and readying for breeding.
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Feeds a goat by hand as player ann and checks what changed on the mob, in her hand and among the
// events. The constructor lays the stone, registers both types and joins ann before it places the
// goat, so each test starts with one goat whose id is in `goat`. A test sets the mob's fields,
// picks the held item with hold(), calls feed() and reads the results back by id.
class FeedTest : public MobTest {
protected:
  FeedTest() {
    ground();
    register_mob("test:goat", {{"hp_min", 6}, {"hp_max", 12}, {"follow", {"test:beef", "test:leather"}},
                               {"sounds", {{"random", "goat_bleat"}}}});
    register_mob("test:rock", {{"hp_min", 6}, {"hp_max", 12}});
    ts.api().players().register_privilege("creative", "Creative play");
    ts.cmd("join ann");
    goat = add("test:goat", {2.5, 1.5, 2.5});
  }
  // Looks the mob up anew on each call, so tests keep only its id. With the default count of 3 the
  // food counter runs 1, 2 and back to 0 on the feed that completes the round.
  bool feed(uint64_t id, int count = 3, bool breed = true, bool tame = true) {
    Mob m = mob(id);
    return mobs().feed_tame(m, ts.api().players().get("ann").get(), count, breed, tame);
  }
  std::string wielded() { return ts.api().players().get("ann")->wielded_item().to_string(); }
  // Overwrites the first slot of ann's main list, the one wielded() reads back.
  void hold(const std::string& item) { ts.cmd("setstack ann main 1 " + item); }

  // The mob's field, its own or its type's.
  Json field(uint64_t id, const std::string& key) { return mob(id).get(key); }

  uint64_t goat = 0;
};

TEST_F(FeedTest, OnlyTheMobsFoodIsTakenAndItHeals) {
  mob(goat).set("health", 3);
  // Cooked beef is missing from the goat's follow list, so the stack, the food counter and the
  // health must all stay as they were.
  hold("test:cooked_beef 5");
  EXPECT_FALSE(feed(goat));
  EXPECT_EQ(wielded(), "test:cooked_beef 5");
  EXPECT_EQ(mob(goat).number("food"), 0);
  EXPECT_EQ(field(goat, "health"), 3);

  uint64_t rock = add("test:rock", {-2.5, 1.5, 2.5});
  hold("test:beef 5");
  EXPECT_FALSE(feed(rock)) << "a mob that follows nothing eats nothing";
  EXPECT_EQ(wielded(), "test:beef 5");

  // One feed heals 4: 3 becomes 7, then 11, and the third stops at 12 instead of 15. htimer is
  // still 0 after the first and reads 5 once the maximum is reached.
  EXPECT_TRUE(feed(goat));
  EXPECT_EQ(wielded(), "test:beef 4");
  EXPECT_EQ(field(goat, "health"), 7);
  EXPECT_EQ(ts.api().objects().get(goat)->hp(), 7);
  EXPECT_EQ(field(goat, "htimer"), 0);
  hold("test:leather 2");
  EXPECT_TRUE(feed(goat));
  EXPECT_EQ(field(goat, "health"), 11);
  EXPECT_TRUE(feed(goat));
  EXPECT_EQ(field(goat, "health"), 12) << "healed up to hp_max";
  EXPECT_EQ(field(goat, "htimer"), 5);
}

TEST_F(FeedTest, EveryFeedCountFeedsTamesAndReadiesAFullAdult) {
  mob(goat).set("health", 12);
  // Set beforehand so that the completing feed has something to reset.
  mob(goat).set("gotten", true);
  hold("test:beef 9");
  EXPECT_TRUE(feed(goat));
  EXPECT_TRUE(feed(goat));
  EXPECT_EQ(mob(goat).number("food"), 2);
  EXPECT_EQ(field(goat, "tamed"), false);
  // Cleared right before the third feed, so a bleat found below cannot stem from the first two.
  ts.events.clear();
  EXPECT_TRUE(feed(goat));
  EXPECT_EQ(mob(goat).number("food"), 0);
  EXPECT_EQ(field(goat, "tamed"), true);
  EXPECT_EQ(field(goat, "owner"), "ann");
  EXPECT_EQ(field(goat, "horny"), true);
  EXPECT_EQ(field(goat, "gotten"), false);
  EXPECT_TRUE(std::any_of(ts.events.begin(), ts.events.end(), [](const Json& e) {
    return e["event"] == "sound" && e.dump().find("goat_bleat") != std::string::npos;
  }));

  ts.cmd("join bob");
  mob(goat).set("horny", false);
  // A running hornytimer with horny off is the cooling-down state. Bob then completes a full round
  // of three, which must neither ready the goat again nor change its owner.
  mob(goat).set("hornytimer", 50);
  for (int i = 0; i < 3; ++i) {
    Mob m = mob(goat);
    // Refilled on each pass, since a feed takes one beef from a player without the creative
    // privilege.
    ts.cmd("setstack bob main 1 test:beef 3");
    EXPECT_TRUE(mobs().feed_tame(m, ts.api().players().get("bob").get(), 3, true, true));
  }
  EXPECT_EQ(field(goat, "horny"), false) << "cooling down: not made ready";
  EXPECT_EQ(field(goat, "owner"), "ann") << "the first tamer keeps it";
}

TEST_F(FeedTest, FeedingAChildGrowsItAndCreativePlayUsesNothing) {
  mob(goat).set("child", true);
  mob(goat).set("hornytimer", 100);
  ts.cmd("privs ann +creative");
  hold("test:beef 2");
  // Each feed adds 20 to the child's timer, 100 + 3 * 20 = 160. Three feeds from a stack of two
  // work only because creative play takes nothing.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(feed(goat));
  EXPECT_EQ(field(goat, "hornytimer"), 160);
  EXPECT_EQ(mob(goat).number("food"), 0) << "a child only grows";
  EXPECT_EQ(field(goat, "tamed"), false);
  EXPECT_EQ(wielded(), "test:beef 2");
}

} // namespace
} // namespace vk::test
