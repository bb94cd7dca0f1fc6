/*
 * Starts servers one after another on the same world folder and checks which weather the later one
 * comes up with. Tests either let a first server run and shut down, or write chosen texts into the
 * mod storage with store() and then start a server that has to read them. Usable values are
 * restored, while an unknown or unavailable weather falls back to clear.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/clock.h"
#include "engine/storage/mod_storage.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// A world folder that outlives the servers started on it.
class WeatherRestart : public ::testing::Test {
protected:
  std::unique_ptr<TestServer> start() { return std::make_unique<TestServer>(weather_options({}, dir.path())); }
  static VktWeather& weather(TestServer& ts) { return *ts.api().modules().table<VktWeather>("vkt_weather"); }
  // Shuts down before destroying the server and leaves the pointer null. Call it before assigning
  // a new start(), because the assignment builds the new server first and two would otherwise
  // share the folder.
  static void stop(std::unique_ptr<TestServer>& ts) {
    ts->engine().shutdown();
    ts.reset();
  }
  // Saves and drops the server without calling shutdown(), so that the next server reads the texts
  // set here and not a weather written on the way out.
  void store(const std::string& state, const std::string& end_time) {
    auto ts = start();
    ModStorage& s = ts->api().mod_storage("vkt_weather");
    s.set_string("vkt_weather_state", state);
    s.set_string("vkt_weather_end_time", end_time);
    ts->engine().save();
    ts.reset();
  }

  TempDir dir;
};

} // namespace

TEST_F(WeatherRestart, SnowResumesWithItsEndTime) {
  auto ts = start();
  ts->cmd("emerge -20,0,-20 20,20,20");
  ts->cmd("join ann");
  ts->api().players().get("ann")->set_pos({0, 10, 0});
  ts->step(1);
  weather(*ts).change_weather("snow", weather(*ts).game_seconds() + 100);
  // Copied now because the table goes away with its server.
  int64_t end = *weather(*ts).end_time;
  ts->step(1);
  stop(ts);

  ts = start();
  EXPECT_TRUE(ts->log.contains("[vkt_weather] Weather restored."));
  EXPECT_EQ(weather(*ts).state, "snow");
  EXPECT_EQ(weather(*ts).end_time, end);
  // The flag is not restored with the state; it stays false until a step runs with a player
  // present.
  EXPECT_FALSE(weather(*ts).snow.init_done);
  ts->cmd("join ann");
  ts->step(1);
  EXPECT_TRUE(weather(*ts).snow.init_done); // the effects start again
  EXPECT_EQ(weather(*ts).skycolor.layer_names, std::vector<std::string>{"weather-pack-snow-sky"});
}

TEST_F(WeatherRestart, ShutdownBeforeTheFirstStepKeepsADrawnEndTime) {
  auto ts = start();
  stop(ts);
  ts = start();
  EXPECT_EQ(weather(*ts).state, "none");
  // Stops the test here when there is no end time, as the next lines dereference it.
  ASSERT_TRUE(weather(*ts).end_time);
  EXPECT_GE(*weather(*ts).end_time, 600);
  EXPECT_LE(*weather(*ts).end_time, 9000);
}

TEST_F(WeatherRestart, StoredClearWeatherIsSavedAgain) {
  store("none", "4321");
  auto ts = start();
  EXPECT_EQ(weather(*ts).end_time, 4321);
  // The log line proves that start-up writes the restored values back.
  EXPECT_TRUE(ts->log.contains("[vkt_weather] Weather data saved: state=none end_time=4321"));
}

TEST_F(WeatherRestart, UnknownStoredWeatherStartsClearWithAWarning) {
  store("hail", "50");
  auto ts = start();
  EXPECT_TRUE(ts->log.contains("[vkt_weather] Stored weather \"hail\" is unknown. Starting with clear weather."));
  EXPECT_EQ(weather(*ts).state, "none");
  ASSERT_TRUE(weather(*ts).end_time);
  // The stored 50 is dropped along with the unknown name, and a new end time is drawn.
  EXPECT_GE(*weather(*ts).end_time, 600);
  EXPECT_EQ(ts->api().mod_storage("vkt_weather").get_string("vkt_weather_state"), "none");
}

TEST_F(WeatherRestart, ThunderWithoutTheLightningModuleStartsClear) {
  store("thunder", "900");
  // The last argument leaves the lightning module out, so no thunder definition exists to restore.
  auto ts = std::make_unique<TestServer>(weather_options({}, dir.path(), false));
  EXPECT_EQ(weather(*ts).definition("thunder"), nullptr);
  EXPECT_EQ(weather(*ts).state, "none");
}

TEST_F(WeatherRestart, EndTimeThatIsNotANumberIsDueAtOnce) {
  store("rain", "soon");
  auto ts = start();
  EXPECT_EQ(weather(*ts).state, "rain");
  // Text that is no number reads as 0, a time already reached, while the state itself is still
  // restored.
  EXPECT_EQ(weather(*ts).end_time, 0);
}
