/*
 * Sends chat commands to a test server as a player and checks both the reply and the state and end
 * time left in the weather table. The set-up makes snow that ends at 5000 while the clock stands
 * at 1000.4, so a refused command shows as that same pair and an accepted one as a new pair. One
 * table covers exact durations and errors, and further tests cover drawn end times, a player
 * without the privilege, toggling and the registered texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/clock.h"
#include "mods/vkt_weather/weather_commands.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

const char* const kInvalidWeather = "Error: Invalid weather specified. Use “clear”, “rain”, “snow” or “thunder”.";

class WeatherCommands : public WeatherTest {
protected:
  void SetUp() override {
    join("op");
    ts.cmd("privs op +weather_manager");
    // The fraction shows that end times count from the whole second: a duration of 30 gives 1030.
    ts.api().clock().set_game_time(1000.4);
    weather().change_weather("snow", 5000);
  }
};

struct CommandCase {
  const char* line;
  const char* message; // "" for success
  const char* state;   // the weather afterwards
  // Compared as an optional, so a missing end time fails the row instead of being read.
  std::optional<int64_t> end_time; // exact, when the command gives a duration
};

} // namespace

TEST_F(WeatherCommands, WeatherParametersAndTheirErrors) {
  // A word must match exactly: "rain30" is one unknown word and "Rain" fails on its capital.
  // Leading punctuation is skipped, so "--snow 12" is snow for 12 seconds, and "clear" is stored
  // as "none". An oversized duration is capped at 2147483647 before the clock's 1000 is added.
  const CommandCase cases[] = {
      {"/weather", "Error: No weather specified.", "snow", 5000},
      {"/weather !!! ...", "Error: Invalid parameters.", "snow", 5000},
      {"/weather hail", kInvalidWeather, "snow", 5000},
      {"/weather rain30", kInvalidWeather, "snow", 5000},
      {"/weather Rain", kInvalidWeather, "snow", 5000},
      {"/weather rain 0", "Error: Duration can't be less than 1 second.", "snow", 5000},
      {"/weather rain 000", "Error: Duration can't be less than 1 second.", "snow", 5000},
      {"/weather rain 30", "", "rain", 1030},
      {"/weather thunder 30 more words", "", "thunder", 1030},
      {"/weather none 7", "", "none", 1007},
      {"/weather clear 1", "", "none", 1001},
      {"/weather --snow 12", "", "snow", 1012},
      {"/weather rain 1234567890123456789012345678901234567890", "", "rain", int64_t{1000} + 2147483647},
  };
  for (const auto& c : cases) {
    // Error rows expect snow until 5000, so what an accepted row leaves behind has to be undone
    // first.
    weather().change_weather("snow", 5000);
    auto out = chat("op", c.line);
    EXPECT_EQ(out.ok, std::string(c.message).empty()) << c.line;
    EXPECT_EQ(out.message, c.message) << c.line;
    EXPECT_EQ(weather().state, c.state) << c.line;
    EXPECT_EQ(weather().end_time, c.end_time) << c.line;
  }
}

TEST_F(WeatherCommands, WithoutADurationTheEndTimeIsDrawn) {
  // None of these texts carries a duration the command reads, yet it accepts them all. Had the 30
  // after two spaces been read, the end would be 1030, below the lower bound. The bounds are 1000
  // plus 600 and 1000 plus 1200.
  for (const char* line : {"/weather rain", "/weather rain -5", "/weather rain  30", "/weather rain\t"}) {
    weather().change_weather("snow", 5000);
    EXPECT_TRUE(chat("op", line).ok) << line;
    EXPECT_EQ(weather().state, "rain") << line;
    EXPECT_GE(*weather().end_time, 1600) << line;
    EXPECT_LE(*weather().end_time, 2200) << line;
  }
  EXPECT_TRUE(chat("op", "/weather clear").ok);
  EXPECT_EQ(weather().state, "none");
  EXPECT_GE(*weather().end_time, 1600);
  // Clear weather may last much longer than rain, up to 9000 seconds from the clock's 1000.
  EXPECT_LE(*weather().end_time, 10000);
}

TEST_F(WeatherCommands, NeedTheWeatherManagerPrivilege) {
  join("guest");
  for (const char* line : {"/weather rain", "/toggledownfall"}) {
    auto out = chat("guest", line);
    EXPECT_FALSE(out.ok) << line;
    EXPECT_NE(out.message.find("weather_manager"), std::string::npos) << out.message;
  }
  // A refusal must leave the set-up's snow as it was.
  EXPECT_EQ(weather().state, "snow");
  EXPECT_EQ(weather().end_time, 5000);
  const auto* def = ts.api().players().privilege_registry().find("weather_manager");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->description, "Gives ability to control weather");
  EXPECT_FALSE(def->give_to_singleplayer);
}

TEST_F(WeatherCommands, ToggleDownfallSwitchesBetweenClearAndDownfall) {
  std::set<std::string> seen;
  // The first toggle of a round starts from downfall, the set-up's snow or the previous round's
  // draw, and must clear it. The second draws a kind; with equal odds, 30 draws miss one of the
  // three with a chance of about 3 * (2/3)^30, or 0.00002.
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(chat("op", "/toggledownfall").ok);
    EXPECT_EQ(weather().state, "none");
    EXPECT_TRUE(chat("op", "/toggledownfall").ok);
    seen.insert(weather().state);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"rain", "snow", "thunder"}));
}

TEST_F(WeatherCommands, TextsOfTheCommands) {
  const auto* weather_cmd = ts.api().chat().find("weather");
  ASSERT_NE(weather_cmd, nullptr);
  EXPECT_EQ(weather_cmd->params, "(clear | rain | snow | thunder) [<duration>]");
  EXPECT_EQ(weather_cmd->description, "Changes the weather to the specified parameter.");
  const auto* toggle = ts.api().chat().find("toggledownfall");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->params, "");
  EXPECT_EQ(toggle->description,
            "Toggles between clear weather and weather with downfall (randomly rain, thunderstorm or snow)");
}
