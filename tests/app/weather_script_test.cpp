// The weather through the program: set by command, shown by `weather` and
// `storage`, the fixed skies of the other dimensions, and the same weather
// after a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/process.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// The last sky event that `player` got.
Json last_sky(const test::ProgramResult& r, const std::string& player) {
  // Stays null when the player got no sky event. Indexing a null value gives null again, so a
  // caller's comparison then fails instead of throwing.
  Json sky;
  std::istringstream in(r.out);
  for (std::string text; std::getline(in, text);) {
    Json line = Json::parse(text, nullptr, false);
    // A line that is not JSON parses to a discarded value, and is_object() turns it away before
    // value(), which throws on anything but an object. Each match overwrites the one before, so
    // the last sky remains.
    if (line.is_object() && line.value("event", "") == "sky" && line.value("player", "") == player) sky = line["sky"];
  }
  return sky;
}

} // namespace

TEST(ProgramWeather, CommandsSkiesAndRestart) {
  test::TempDir dir;
  // The checks pick answers by position, one per script line counted from 0: emerge is 0, the
  // first rain is 9, the refused hail is 17 and quit is 21. Adding or removing a line shifts the
  // indices after it.
  std::ofstream(dir.file("a.txt")) << "emerge -8,96,-8 8,112,8\n"
                                      "join op\npos op 0,100,0\nprivs op +weather_manager\n"
                                      "join hot\npos hot 0,-29000,0\njoin far\npos far 0,-27000,0\n"
                                      "events -particle\n"
                                      "chat op /weather rain 100\n"  // 9
                                      "step 1\nweather\nstorage vkt_weather\n"
                                      "chat op /weather snow\nchat op /weather thunder 50\n"
                                      "chat op /weather none\nchat op /weather clear\n"
                                      "chat op /weather hail\n"  // 17
                                      "chat op /weather rain 1000\n"
                                      "step 16\nweather\nquit\n";
  std::ofstream(dir.file("b.txt")) << "weather\nstorage vkt_weather\n"
                                      "emerge -8,96,-8 8,112,8\njoin op\nstep 1\nweather\n";
  // The hail line fails on purpose, so --keep-going is needed to reach the lines after it.
  auto a = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("a.txt"), "--keep-going"});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  auto answers = a.out_lines();
  ASSERT_EQ(answers.size(), 22u) << a.out;
  EXPECT_EQ(answers[9]["ok"], true);
  EXPECT_EQ(answers[11]["state"], "rain");
  EXPECT_EQ(answers[11]["end_time"], 100);
  EXPECT_EQ(answers[11]["raining"], true);
  EXPECT_EQ(answers[12]["values"]["vkt_weather_state"], "rain");
  EXPECT_EQ(answers[12]["values"]["vkt_weather_end_time"], "100");
  for (int i : {13, 14, 15, 16, 18}) EXPECT_EQ(answers[i]["ok"], true) << i << " " << answers[i];
  EXPECT_EQ(answers[17]["error"], "Error: Invalid weather specified. Use “clear”, “rain”, “snow” or “thunder”.");
  EXPECT_EQ(answers[20]["state"], "rain");
  // The script had stepped 1 when this rain was set for 1000, so it ends at 1 + 1000 = 1001. The
  // first rain was set before any step and ended at 100.
  EXPECT_EQ(answers[20]["end_time"], 1001);
  EXPECT_EQ(answers[20]["layers"], Json::array({"weather-pack-rain-sky"}));
  EXPECT_EQ(a.out.find("\"event\":\"particle\""), std::string::npos); // hidden

  EXPECT_EQ(last_sky(a, "op")["type"], "plain");
  EXPECT_EQ(last_sky(a, "hot"), Json::parse(R"({"type":"plain","base_color":"#300808","textures":[],"clouds":false})"));
  EXPECT_EQ(last_sky(a, "far")["type"], "skybox");
  EXPECT_EQ(last_sky(a, "far")["textures"][0], "vkt_playerplus_end_sky.png");

  // The same world directory is opened again, so the weather can only come from what the first run
  // stored.
  auto b = test::run_voxelkit({"--world", dir.file("w"), "--script", dir.file("b.txt")});
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  auto again = b.out_lines();
  ASSERT_EQ(again.size(), 6u) << b.out;
  // Answers 0 and 1 come before the join, so the state is back without any player online.
  EXPECT_EQ(again[0]["state"], "rain");
  EXPECT_EQ(again[0]["end_time"], 1001);
  EXPECT_EQ(again[1]["values"]["vkt_weather_end_time"], "1001");
  EXPECT_EQ(again[5]["raining"], true); // the effects resume
  EXPECT_EQ(again[5]["layers"], Json::array({"weather-pack-rain-sky"}));
  // This script does not turn particle events off, so the rain's particles show up in the output.
  EXPECT_NE(b.out.find("\"name\":\"weather_rain\""), std::string::npos);
}
