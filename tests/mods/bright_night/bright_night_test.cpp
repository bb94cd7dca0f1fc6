// The night light: the level setting, dawn and dusk, and when the light
// override is written.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/players/player_manager.h"
#include "mods/bright_night/night_light.h"
#include "support/test_server.h"

using namespace vk;

namespace {

test::TestServerOptions night_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  settings.push_back({"mg_name", "singlenode"});
  return test::TestServerOptions{.modules = std::vector<std::string>{"bright_night"}, .settings = std::move(settings)};
}

struct Night : ::testing::Test {
  explicit Night(std::vector<std::pair<std::string, std::string>> settings = {}) : s(night_options(std::move(settings))) {
    ann = s.api().players().join("ann");
  }
  // One step at that time of day.
  std::optional<double> light_at(double time_of_day) {
    s.api().clock().set_time_of_day(time_of_day);
    s.step(0.1);
    return ann->day_night_ratio();
  }
  int writes() const {
    int n = 0;
    for (const Json& e : s.events) n += e.value("event", "") == "light_override";
    return n;
  }
  test::TestServer s;
  PlayerPtr ann;
};

TEST_F(Night, TheDefaultLevelHoldsFromDuskToDawn) {
  EXPECT_EQ(light_at(0.2), 4.0 / 15);
  EXPECT_EQ(light_at(0.21), std::nullopt);
  EXPECT_EQ(light_at(0.5), std::nullopt);
  EXPECT_EQ(light_at(0.79), 4.0 / 15);
  EXPECT_EQ(light_at(0.05), 4.0 / 15);
}

TEST_F(Night, TheOverrideIsWrittenOnlyWhenNightModeChanges) {
  light_at(0.9);
  EXPECT_EQ(writes(), 1);
  // Another writer (the weather's sky) keeps its value until dawn.
  ann->override_day_night_ratio(0.6);
  for (int i = 0; i < 20; ++i) light_at(0.95);
  EXPECT_EQ(ann->day_night_ratio(), 0.6);
  EXPECT_EQ(writes(), 2);
  EXPECT_EQ(light_at(0.5), std::nullopt);
  EXPECT_EQ(writes(), 3);
  for (int i = 0; i < 5; ++i) light_at(0.6);
  EXPECT_EQ(writes(), 3);
}

TEST_F(Night, PlayersJoiningAtNightGetTheOverrideAtOnce) {
  light_at(0.9);
  PlayerPtr bob = s.api().players().join("bob");
  EXPECT_EQ(bob->day_night_ratio(), 4.0 / 15);
  light_at(0.5);
  PlayerPtr cy = s.api().players().join("cy");
  EXPECT_EQ(cy->day_night_ratio(), std::nullopt);
  EXPECT_EQ(bob->day_night_ratio(), std::nullopt);
}

struct LevelCase {
  const char* setting;
  double ratio;              // the override at night
  double night_at, day_at;   // a time just before dawn that is night, and just after it that is day
};
struct Levels : ::testing::TestWithParam<LevelCase> {};

// Bad and out-of-range levels fall back or are limited; levels without a
// row of their own use the row of their whole part, and 3 below that.
TEST_P(Levels, SettingAndDawn) {
  const LevelCase& c = GetParam();
  struct W : Night {
    explicit W(const char* level) : Night({{"bright_night_light", level}}) {}
    void TestBody() override {}
  } w(c.setting);
  EXPECT_DOUBLE_EQ(*w.light_at(c.night_at), c.ratio) << c.setting;
  EXPECT_EQ(w.light_at(c.day_at), std::nullopt) << c.setting;
}

INSTANTIATE_TEST_SUITE_P(BrightNight, Levels,
                         ::testing::Values(LevelCase{"4", 4.0 / 15, 0.2048, 0.205},
                                           LevelCase{"dark", 4.0 / 15, 0.2048, 0.205},
                                           LevelCase{"15", 1.0, 0.2499, 0.2501},
                                           LevelCase{"20", 1.0, 0.2499, 0.2501},
                                           LevelCase{"0", 1.0 / 15, 0.1978, 0.198},
                                           LevelCase{"2.5", 2.5 / 15, 0.1978, 0.198},
                                           LevelCase{"7.9", 7.9 / 15, 0.2215, 0.2217}));

TEST(NightLight, DuskOfTheLevelRow) {
  EXPECT_EQ(night_light_for(15).dusk, 0.74);
  EXPECT_TRUE(night_light_for(15).is_night(0.7401));
  EXPECT_FALSE(night_light_for(15).is_night(0.74));
  EXPECT_EQ(night_light_for(1).dusk, 0.7952);
  EXPECT_EQ(night_light_for(13.5).dawn, 0.2443);
}

} // namespace
