/*
 * Checks how a player's sky colour, day-night light and clouds follow the weather, the time of day
 * and the dimension. The plain tests call the colour functions directly, while the fixture tests
 * drive a whole server. There, weathers or the tests themselves put layers on a stack, and the top
 * layer supplies the colour list. An update then turns that list and the time of day into the sky
 * parameters read back from the player. Tests that need an exact time set the clock and call the
 * update themselves; others let the server step run it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/clock.h"
#include "mods/lightning/lightning_table.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class SkyColors : public WeatherTest {
protected:
  SkyColor& sky() { return weather().skycolor; }
  void at_time(double t) { ts.api().clock().set_time_of_day(t); }
  // Empty when the player's day-night ratio is not overridden, which is how the regular light
  // shows up here.
  std::optional<double> light(const std::string& name) { return player(name).day_night_ratio(); }
};

const std::vector<Rgb> kRain = {{0, 0, 0}, {85, 86, 98}, {135, 135, 151}, {85, 86, 98}, {0, 0, 0}};

} // namespace

TEST(ConvertToRgb, SpreadsTheColoursOverTheRange) {
  struct Case {
    double value;
    Rgb expected;
  };
  // Five colours over 0 to 1000 make stretches of 250. The value 125 is halfway through the first,
  // so 85, 86, 98 become 42.5, 43, 49 and are floored to 42, 43, 49. At 999 only 0.4 percent of 85
  // is left, which floors to 0.
  const Case cases[] = {
      {0, {0, 0, 0}},         {250, {85, 86, 98}},   {500, {135, 135, 151}}, {750, {85, 86, 98}},
      {1000, {0, 0, 0}},      {125, {42, 43, 49}},   {375, {110, 110, 124}}, {999, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(SkyColor::convert_to_rgb(0, 1000, c.value, kRain), c.expected) << c.value;
  // Two colours: a straight fade, floored.
  std::vector<Rgb> fade = {{255, 255, 255}, {0, 0, 0}};
  EXPECT_EQ(SkyColor::convert_to_rgb(0, 1500, 750, fade), (Rgb{127, 127, 127}));
  // The upper end of the range must land on the last colour without reading past the list.
  EXPECT_EQ(SkyColor::convert_to_rgb(0, 1500, 1500, fade), (Rgb{0, 0, 0}));
  EXPECT_EQ(SkyColor::convert_to_rgb(0, 1000, 10, {}), (Rgb{0, 0, 0}));
}

TEST(SkyColourTexts, ReadAndWritten) {
  EXPECT_EQ(rgb_text({135, 135, 151}), "#878797");
  EXPECT_EQ(parse_rgb_text("#878797"), (Rgb{135, 135, 151}));
  // Eight digits are accepted too, with the last two dropped, and upper-case hex is read; 0xa7 is
  // 167.
  EXPECT_EQ(parse_rgb_text("#8787a7E8"), (Rgb{135, 135, 167}));
  // "#87879g" has the right length but a character that is not hex, and "#8787977" has seven
  // digits, neither six nor eight.
  for (const char* bad : {"", "#fff", "878797", "#87879g", "#8787977", "red"})
    EXPECT_EQ(parse_rgb_text(bad), std::nullopt) << bad;
}

TEST_F(SkyColors, OverworldSkyAndLightOverTheDayForEachWeather) {
  struct Case {
    const char* weather;
    double time;
    std::string color; // "" for the regular sky
    std::optional<double> light;
  };
  // With f as the light factor (0.6 for rain and snow, 0.33333 for thunder), the expected light is
  // f * w + 0.15, where w = 2 * f * time and turns into 2 - w once it passes 1. Rain at 0.25 has w
  // = 0.3 and light 0.33, and its peak of 0.75 falls at 5/6, not at noon. The colour at 5/6 is a
  // third of the way from {85, 86, 98} to black: 56, 57, 65, or #383941.
  const Case cases[] = {
      {"none", 0.0, "", std::nullopt},      {"none", 0.5, "", std::nullopt},
      {"rain", 0.0, "#000000", 0.15},       {"rain", 0.25, "#555662", 0.6 * 0.3 + 0.15},
      {"rain", 0.5, "#878797", 0.51},       {"rain", 5.0 / 6, "#383941", 0.75},
      {"rain", 0.999, "#000000", 0.6 * (2 - 2 * 0.6 * 0.999) + 0.15},
      {"snow", 0.5, "#878787", 0.51},       {"snow", 0.25, "#555656", 0.33},
      {"thunder", 0.5, "#555656", 0.33333 * 0.33333 + 0.15}, {"thunder", 0.0, "#000000", 0.15},
  };
  join("ann");
  for (const auto& c : cases) {
    weather().change_weather(c.weather, 100000);
    ts.step(0.6); // the weather's first step pushes its layer
    // Set after the step, so the colour is computed for exactly the time in the row.
    at_time(c.time);
    sky().update_sky_color();
    const SkyParams& s = player("ann").sky();
    if (c.color.empty()) {
      EXPECT_EQ(s.type, "regular") << c.weather << " " << c.time;
    } else {
      EXPECT_EQ(s.type, "plain") << c.weather << " " << c.time;
      EXPECT_EQ(s.base_color, c.color) << c.weather << " " << c.time;
      EXPECT_TRUE(s.clouds);
    }
    // Ends the test on a mismatch, because the dereference below needs a value.
    ASSERT_EQ(light("ann").has_value(), c.light.has_value()) << c.weather << " " << c.time;
    if (c.light) {
      EXPECT_NEAR(*light("ann"), *c.light, 1e-6) << c.weather << " " << c.time;
    }
  }
}

TEST_F(SkyColors, FixedSkiesOfTheOtherDimensions) {
  join("ow");
  join("nether", {0, kNetherY, 0});
  join("end", {0, kEndY, 0});
  join("void", {0, kVoidY, 0});
  // A ratio set from outside shows that the updates leave the light of a player in the void alone.
  player("void").override_day_night_ratio(0.42);
  for (const char* w : {"none", "rain", "thunder"}) {
    weather().change_weather(w, 100000);
    ts.step(0.6);
    sky().update_sky_color();
    const SkyParams& end = player("end").sky();
    EXPECT_EQ(end.type, "skybox") << w;
    EXPECT_EQ(end.base_color, "#000000");
    EXPECT_EQ(end.textures, std::vector<std::string>(6, "vkt_playerplus_end_sky.png"));
    EXPECT_FALSE(end.clouds);
    EXPECT_EQ(light("end"), 0.5);
    EXPECT_EQ(player("nether").sky(), (SkyParams{"plain", "#300808", {}, false})) << w;
    EXPECT_EQ(light("nether"), std::nullopt);
    EXPECT_EQ(player("void").sky(), (SkyParams{"plain", "#000000", {}, false})) << w;
    EXPECT_EQ(light("void"), 0.42) << w; // kept
  }
}

TEST_F(SkyColors, LightningLightsTheOverworldFully) {
  join("ann");
  weather().change_weather("thunder", 100000);
  // At midnight thunder itself gives #000000 and 0.15, so the white sky and the light of 1.0 can
  // only come from the flash.
  at_time(0.0);
  ts.step(0.1); // first thunder step: a strike at once
  EXPECT_EQ(sky().current_layer_name(), "lightning");
  EXPECT_FALSE(sky().transition_in_progress); // thunder went onto an empty stack, the flash is instant
  sky().update_sky_color();
  EXPECT_EQ(player("ann").sky().base_color, "#ffffff");
  EXPECT_EQ(light("ann"), 1.0);
  ts.step(0.3); // the flash is over
  EXPECT_EQ(sky().current_layer_name(), "weather-pack-thunder-sky");
  EXPECT_TRUE(ts.api().modules().table<Lightning>("lightning") != nullptr);
  EXPECT_FALSE(ts.api().modules().table<Lightning>("lightning")->auto_);
}

TEST_F(SkyColors, SecondLayerStartsAFifteenSecondTransition) {
  join("ann");
  at_time(0.5);
  sky().add_layer("first", kRain);
  EXPECT_FALSE(sky().transition_in_progress); // one layer: no transition
  // The player must show this colour before the second layer arrives, because the transition
  // starts from the sky the player has.
  ts.step(0.1);
  EXPECT_EQ(player("ann").sky().base_color, "#878797");

  sky().add_layer("second", {{255, 255, 255}, {255, 255, 255}, {15, 15, 15}, {255, 255, 255}, {255, 255, 255}});
  ASSERT_TRUE(sky().transition_in_progress);
  // From the colour shown to the middle entry of the new list, since the time is noon.
  EXPECT_EQ(sky().transition_colors, (std::vector<Rgb>{{135, 135, 151}, {15, 15, 15}}));
  ts.step(7.5, 0.5);
  EXPECT_EQ(player("ann").sky().base_color, "#4b4b53"); // halfway: 135 + 0.5 * (15 - 135)
  EXPECT_TRUE(sky().transition_in_progress);
  ts.step(7.5, 0.5);
  EXPECT_FALSE(sky().transition_in_progress);
  EXPECT_TRUE(sky().transition_colors.empty());
  EXPECT_EQ(sky().transition_timer, 0);
}

// "dark blue" is no hex text, so there is no colour to fade from and the second layer starts no
// transition.
TEST_F(SkyColors, TransitionNeedsAReadableStartColour) {
  join("ann").set_sky({"plain", "dark blue", {}, true});
  sky().add_layer("first", kRain, true);
  sky().add_layer("second", kRain);
  EXPECT_FALSE(sky().transition_in_progress);
}

TEST_F(SkyColors, LayersRepeatAndRemovalTakesTheLowest) {
  sky().add_layer("a", kRain, true);
  sky().add_layer("b", kRain, true);
  sky().add_layer("a", kRain, true);
  // Cleared by hand so that the flag shows the effect of the next removal alone.
  sky().force_update = false;
  sky().remove_layer("a");
  EXPECT_EQ(sky().layer_names, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(sky().force_update);
  sky().force_update = false;
  sky().remove_layer("missing");
  EXPECT_FALSE(sky().force_update);
  EXPECT_EQ(sky().current_layer_name(), "a");
}

TEST_F(SkyColors, RegularRefreshEveryFifteenSeconds) {
  join("ann");
  ts.step(0.2); // the join's forced update
  forget_events();
  ts.step(14.5);
  EXPECT_TRUE(take("sky", "ann").empty());
  ts.step(0.6);
  EXPECT_EQ(take("sky", "ann").size(), 1u);
}

TEST_F(SkyColors, JoinAndRespawnSetTheCloudLayer) {
  Player& ann = join("ann");
  CloudParams c = ann.clouds();
  EXPECT_EQ(c.height, 65);
  EXPECT_EQ(c.speed, (Vec2d{-2, 0}));
  EXPECT_EQ(c.thickness, 4);
  c.color = "#123456";
  c.height = 3;
  ann.set_clouds(c);
  ts.cmd("die ann");
  ASSERT_EQ(ts.cmd("respawn ann")["ok"], true);
  // Respawning writes the height again but keeps the colour the player already had.
  EXPECT_EQ(ann.clouds().height, 65);
  EXPECT_EQ(ann.clouds().color, "#123456");
}

TEST_F(SkyColors, NightLightStandsWhereTheWeatherLeavesTheSkyUnlit) {
  join("ann");
  // The hook's 0.3 holds only while the weather sets no light; rain at noon gives 0.6 * 0.6 + 0.15
  // = 0.51 instead.
  sky().night_light = [](const Player&) { return std::optional<double>(0.3); };
  sky().update_sky_color();
  EXPECT_EQ(light("ann"), 0.3);
  weather().change_weather("rain", 100000);
  ts.step(0.2);
  at_time(0.5);
  sky().update_sky_color();
  EXPECT_NEAR(*light("ann"), 0.51, 1e-9); // the weather's own light
}

// Clear weather does not reset the cloud colour; it lasts until another weather, here rain, writes
// its own.
TEST_F(SkyColors, SnowCloudsStayAfterSnowEnds) {
  join("ann");
  weather().change_weather("snow", 100000);
  ts.step(0.6);
  EXPECT_EQ(player("ann").clouds().color, "#ADADADE8");
  weather().change_weather("none");
  ts.step(1);
  EXPECT_EQ(player("ann").clouds().color, "#ADADADE8");
  weather().change_weather("rain");
  ts.step(0.1);
  EXPECT_EQ(player("ann").clouds().color, "#5D5D5FE8");
}
