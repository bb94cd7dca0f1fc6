/*
 * Reads the weather through the server's console commands, comparing their JSON with what a chat
 * command or a direct change has just set, and checks that hiding particle events affects the
 * printing alone.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {
using WeatherConsole = WeatherTest;
} // namespace

TEST_F(WeatherConsole, WeatherAndStorageShowStateAndEndTime) {
  Json before = ts.cmd("weather");
  EXPECT_EQ(before["state"], "none");
  // Until an end time is set it prints as null.
  EXPECT_EQ(before["end_time"], nullptr);
  EXPECT_EQ(before["raining"], false);
  EXPECT_EQ(before["layers"], Json::array());
  EXPECT_EQ(before["transition"], false);

  join("op");
  ts.cmd("privs op +weather_manager");
  // Moves the game clock to 1, so a duration of 100 ends at 101. The half second stepped after the
  // command then lets the rain start and add its sky layer.
  ts.step(1);
  EXPECT_EQ(ts.cmd("chat op /weather rain 100")["ok"], true);
  ts.step(0.5);
  Json w = ts.cmd("weather");
  EXPECT_EQ(w["state"], "rain");
  EXPECT_EQ(w["end_time"], 101);
  EXPECT_EQ(w["gametime"], 1.5);
  EXPECT_EQ(w["raining"], true);
  EXPECT_EQ(w["layers"], Json::array({"weather-pack-rain-sky"}));
  Json s = ts.cmd("storage vkt_weather");
  // Storage keeps text, so the end time is the string "101" here but a number in the weather
  // output.
  EXPECT_EQ(s["values"], Json::parse(R"({"vkt_weather_state":"rain","vkt_weather_end_time":"101"})"));

  auto help = ts.cmd("help")["commands"];
  EXPECT_NE(std::find(help.begin(), help.end(), "weather"), help.end());
}

TEST_F(WeatherConsole, HiddenParticlesAreStillDecidedButNotPrinted) {
  join("ann", {0, 10, 0});
  ts.cmd("events -particle");
  weather().change_weather("rain", 100000);
  ts.events.clear();
  ts.step(1);
  EXPECT_TRUE(take("particle", "ann").empty());
  // The count comes from the rain itself, so it proves that drops were made although no event
  // shows them.
  EXPECT_EQ(weather().rain.last_rp_count, 30);
  EXPECT_EQ(take("sound", "ann").size(), 1u);
}
