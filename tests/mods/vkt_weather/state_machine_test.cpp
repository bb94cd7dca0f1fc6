/*
 * Checks the weather state machine: which weather follows which, when a change falls due, and what
 * a change resets and saves. A weather stays in force until game time reaches its end time, then a
 * draw picks the next one from its transition table. Changing the weather sets the state at once,
 * but its effects, such as the rain sky layer, appear only at the next step, so the tests step the
 * server before looking at them. The last tests cover the position checks for outdoor and
 * underwater players.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/settings.h"
#include "engine/storage/mod_storage.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// One draw from a weather's transition table; next is empty where no transition covers the draw.
struct TransitionCase {
  const char* current;
  int draw;
  std::optional<std::string> next;
};

class StateMachine : public WeatherTest {
protected:
  ModStorage& storage() { return ts.api().mod_storage("vkt_weather"); }
};

} // namespace

TEST_F(StateMachine, TransitionTableOfEveryWeather) {
  // Both sides of each threshold are tried. From rain, 0 to 64 clears, 65 to 69 brings snow and 70
  // to 99 thunder; a draw of 100 lies past the table and gives nothing.
  const TransitionCase cases[] = {
      {"none", 0, "rain"},       {"none", 49, "rain"},     {"none", 50, "snow"},    {"none", 99, "snow"},
      {"none", 100, std::nullopt}, {"rain", 0, "none"},    {"rain", 64, "none"},    {"rain", 65, "snow"},
      {"rain", 69, "snow"},      {"rain", 70, "thunder"},  {"rain", 99, "thunder"}, {"rain", 100, std::nullopt},
      {"snow", 64, "none"},      {"snow", 65, "rain"},     {"snow", 79, "rain"},    {"snow", 80, "thunder"},
      {"snow", 100, std::nullopt}, {"thunder", 0, "rain"}, {"thunder", 99, "rain"}, {"thunder", 100, std::nullopt},
  };
  for (const auto& c : cases) {
    const WeatherDef* def = weather().definition(c.current);
    ASSERT_NE(def, nullptr) << c.current;
    EXPECT_EQ(next_weather(*def, c.draw), c.next) << c.current << " " << c.draw;
  }
}

TEST_F(StateMachine, FirstRegistrationWins) {
  // The second registration is refused, and the maximum of 1200 shows that it did not overwrite
  // the first either.
  EXPECT_FALSE(weather().register_weather("rain", {.min_duration = 1, .max_duration = 2}));
  EXPECT_EQ(weather().definition("rain")->max_duration, 1200);
  EXPECT_EQ(weather().definition("thunder")->light_factor, 0.33333);
  EXPECT_EQ(weather().definition("none")->light_factor, std::nullopt);
}

TEST_F(StateMachine, NewWorldIsClearAndDrawsItsEndTimeAtTheFirstStep) {
  EXPECT_TRUE(ts.log.contains("[vkt_weather] No weather data found. Starting with clear weather."));
  EXPECT_EQ(weather().state, "none");
  EXPECT_EQ(weather().end_time, std::nullopt);
  ts.step(0.1);
  ASSERT_TRUE(weather().end_time);
  // Game time counts as 0 whole seconds here, so the end time equals the drawn duration.
  EXPECT_GE(*weather().end_time, 600);
  EXPECT_LE(*weather().end_time, 9000);
}

TEST_F(StateMachine, ChangeRestartsTheWeatherInForceAndSaves) {
  // The second argument is a point in game time, not a duration, and is stored as given.
  ASSERT_TRUE(weather().change_weather("rain", 500));
  ts.step(0.2);
  EXPECT_TRUE(weather().rain.raining);
  EXPECT_EQ(storage().get_string("vkt_weather_state"), "rain");
  EXPECT_EQ(storage().get_int("vkt_weather_end_time"), 500);
  EXPECT_TRUE(ts.log.contains("[vkt_weather] Weather data saved: state=rain end_time=500"));

  // Without an end time, one is drawn from rain's own range of 600 to 1200 seconds.
  ASSERT_TRUE(weather().change_weather("rain"));
  EXPECT_FALSE(weather().rain.raining); // cleared, starts again at the next step
  EXPECT_TRUE(weather().skycolor.layer_names.empty());
  ASSERT_TRUE(weather().end_time);
  EXPECT_GE(*weather().end_time, 600);
  EXPECT_LE(*weather().end_time, 1200);
  ts.step(0.1);
  EXPECT_TRUE(weather().rain.raining);
  EXPECT_EQ(weather().skycolor.layer_names, std::vector<std::string>{"weather-pack-rain-sky"});
}

TEST_F(StateMachine, UnknownWeatherChangesNothing) {
  weather().change_weather("snow", 700);
  EXPECT_FALSE(weather().change_weather("hail"));
  EXPECT_EQ(weather().state, "snow");
  EXPECT_EQ(weather().end_time, 700);
}

TEST_F(StateMachine, DueEndTimeDrawsTheNextWeather) {
  // Every draw from 0 to 99 leads from thunder to rain, so the result does not depend on chance.
  weather().change_weather("thunder", 5);
  ts.step(4.5);
  EXPECT_EQ(weather().state, "thunder");
  ts.step(1);
  EXPECT_EQ(weather().state, "rain"); // the only way out of thunder
  // The change happens no earlier than second 5, and rain lasts at least 600.
  EXPECT_GE(*weather().end_time, 605);
}

TEST_F(StateMachine, CycleSwitchedOffMovesTheEndTimeOn) {
  ts.api().settings().set("vkt_doWeatherCycle", "false");
  weather().change_weather("rain", 3);
  ts.step(5);
  EXPECT_EQ(weather().state, "rain");
  ASSERT_TRUE(weather().end_time);
  // The end time is noticed as due somewhere between seconds 3 and 5, hence the different offsets
  // in the two bounds.
  EXPECT_GE(*weather().end_time, 3 + 600); // the default range, whatever the weather
  EXPECT_LE(*weather().end_time, 5 + 9000);
  EXPECT_GT(*weather().end_time, 1200 + 5);
}

TEST_F(StateMachine, WholeSecondsOfGameTime) {
  ts.api().clock().set_game_time(99.9);
  EXPECT_EQ(weather().game_seconds(), 99);
  // Equal bounds take the chance out of the draw: 99 + 10 = 109, where rounding 99.9 up would give
  // 110.
  int64_t t = weather().get_rand_end_time(10, 10);
  EXPECT_EQ(t, 109);
}

TEST_F(StateMachine, OutdoorNeedsFullDaylightInTheOverworld) {
  EXPECT_TRUE(weather().is_outdoor({0, 10, 0}));
  EXPECT_FALSE(weather().is_outdoor({1000, 10, 1000})); // not loaded
  // The area must be loaded first, or the refusal below would come from the unloaded cell and not
  // from the dimension.
  ts.cmd("emerge -10,-29010,-10 10,-28990,10");
  EXPECT_FALSE(weather().is_outdoor({0, kNetherY, 0}));
}

TEST_F(StateMachine, UnderwaterAtTheEyePointAboveTheFeet) {
  ItemDef source;
  source.type = ItemType::node;
  source.name = "test:water_source";
  source.liquidtype = LiquidType::source;
  source.liquid_alternative_flowing = "test:water_flowing";
  source.liquid_alternative_source = "test:water_source";
  // Copied after the liquid names are set, so both nodes point to the same source and flowing
  // pair.
  ItemDef flowing = source;
  flowing.name = "test:water_flowing";
  flowing.liquidtype = LiquidType::flowing;
  flowing.paramtype2 = ParamType2::flowingliquid;
  ts.api().items().register_node(source);
  ts.api().items().register_node(flowing);

  // Eye point 9.9 + 1.5 = 11.4 (node 11); the engine's eye height would give 11.525 (node 12).
  Player& ann = join("ann", {0, 9.9, 0});
  World& world = ts.api().world();
  EXPECT_FALSE(weather().is_underwater(ann));
  // Flowing water counts only at level 7, held in the low three bits of param2: 15 is 8 + 7 and
  // passes, 6 does not.
  const std::pair<Node, bool> cases[] = {
      {{"test:water_source", 0, 0}, true},  {{"test:water_flowing", 0, 7}, true},
      {{"test:water_flowing", 0, 6}, false}, {{"test:water_flowing", 0, 15}, true}, // falling, level 7
  };
  for (const auto& [node, under] : cases) {
    world.swap_node({0, 11, 0}, node);
    EXPECT_EQ(weather().is_underwater(ann), under) << node.name << " " << int(node.param2);
  }
  // Cell 11 is emptied again so that only the water in cell 12 can decide the next two checks.
  world.swap_node({0, 11, 0}, {"air", 0, 0});
  world.swap_node({0, 12, 0}, {"test:water_source", 0, 0});
  EXPECT_FALSE(weather().is_underwater(ann));
  // The eye offset counts: it lifts the eye point out of cell 11 into cell 12.
  ann.set_eye_offset({0, 1, 0}, {0, 0, 0});
  EXPECT_TRUE(weather().is_underwater(ann));
}
