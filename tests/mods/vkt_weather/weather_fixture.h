#pragma once
// A server with the weather and its neighbours only, on an empty world
// (every cell air under open sky), with players placed by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/map/world.h"
#include "engine/players/chat.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_weather/vkt_weather_table.h"
#include "support/test_server.h"

namespace vk::test {

inline TestServerOptions weather_options(std::vector<std::pair<std::string, std::string>> settings = {},
                                         std::string world_dir = "", bool with_lightning = true) {
  std::vector<std::string> modules{"vkt_init", "vkt_worlds", "vkt_weather"};
  if (with_lightning) modules.insert(modules.begin() + 2, "lightning");
  settings.emplace_back("mg_name", "singlenode");
  return {.modules = modules, .settings = std::move(settings), .world_dir = std::move(world_dir)};
}

// Heights of each dimension that the fixture's players stand at.
constexpr double kOverworldY = 10, kNetherY = -29000, kEndY = -27000, kVoidY = -500;

class WeatherTest : public ::testing::Test {
protected:
  explicit WeatherTest(TestServerOptions options = weather_options()) : ts(std::move(options)) {
    ts.cmd("emerge -32,-16,-32 31,31,31");
  }

  VktWeather& weather() { return *ts.api().modules().table<VktWeather>("vkt_weather"); }
  Player& join(const std::string& name, Vec3d pos = {0.5, kOverworldY, 0.5}) {
    EXPECT_EQ(ts.cmd("join " + name)["ok"], true) << name;
    Player& p = *ts.api().players().get(name);
    p.set_pos(pos);
    return p;
  }
  Player& player(const std::string& name) { return *ts.api().players().get(name); }
  // Runs a chat command as `name`: {ok, message}.
  Chat::Outcome chat(const std::string& name, const std::string& line) {
    return ts.api().chat().on_chat_line(name, line);
  }
  // The events of one kind sent to `name` since the last take.
  std::vector<Json> take(const std::string& kind, const std::string& name) {
    std::vector<Json> out;
    for (const auto& e : ts.events)
      if (e["event"] == kind && to_contains(e, name)) out.push_back(e);
    return out;
  }
  void forget_events() { ts.events.clear(); }

  TestServer ts;

private:
  static bool to_contains(const Json& e, const std::string& name) {
    if (e.contains("to"))
      for (const auto& n : e["to"])
        if (n == name) return true;
    return e.value("player", "") == name;
  }
};

} // namespace vk::test
