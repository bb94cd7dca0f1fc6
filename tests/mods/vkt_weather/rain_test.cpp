/*
 * Runs rain, thunder and snow around joined players and checks what reaches them: particles,
 * looping sounds, sky and clouds. Tests change the weather, discard the events so far, step the
 * clock and then take a player's new events. The weather keeps a record per player with the sound
 * handle and the sky found at the start, and several tests follow that record through leaving,
 * clearing and a change of dimension. Step lengths are chosen around the timers: half a second for
 * snowflakes, five seconds for sound decisions and 3 to 12 seconds between strikes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/clock.h"
#include "engine/players/effects.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class RainEffects : public WeatherTest {
protected:
  // Noon gives open sky full daylight, which the drops depend on.
  void SetUp() override { ts.api().clock().set_time_of_day(0.5); }
  // Puts a water source at the eye point of a player standing at `pos`.
  void flood_eye_of(const Vec3d& pos) {
    ItemDef water;
    water.type = ItemType::node;
    water.name = "test:water";
    water.liquidtype = LiquidType::source;
    water.liquid_alternative_source = water.liquid_alternative_flowing = "test:water";
    ts.api().items().register_node(water);
    // The eye is taken as 1.5 above the feet, so a diver at height 10 gets the water at the node
    // nearest to 11.5.
    ts.api().world().swap_node(round_to_node(pos + Vec3d{0, 1.5, 0}), {"test:water", 0, 0});
  }
  // True when the player has a record, the record holds a handle and that sound still plays, so a
  // stale handle counts as silence. It looks up with find() because operator[] would create the
  // record that other tests expect to be gone.
  bool has_sound(const std::string& name) {
    auto it = weather().players.find(name);
    return it != weather().players.end() && it->second.sound_handler &&
           ts.api().effects().sound_playing(*it->second.sound_handler);
  }
};

} // namespace

TEST_F(RainEffects, PlayersUnderwaterOrOutsideTheWeatherGetNoDropsNorSound) {
  const std::pair<const char*, Vec3d> excluded[] = {
      {"diver", {5, 10, 5}}, {"netherite", {0, kNetherY, 0}}, {"voider", {0, kVoidY, 0}}};
  for (const auto& [name, pos] : excluded) join(name, pos);
  join("walker", {-5, 10, -5});
  flood_eye_of({5, 10, 5});
  for (const char* w : {"rain", "thunder", "snow"}) {
    weather().change_weather(w, 100000);
    forget_events();
    // Two seconds span several of snow's half-second rounds, so an empty result for the excluded
    // players is not just a matter of timing.
    ts.step(2);
    EXPECT_FALSE(take("particle", "walker").empty()) << w;
    for (const auto& [name, pos] : excluded) {
      EXPECT_TRUE(take("particle", name).empty()) << w << " " << name;
      EXPECT_FALSE(has_sound(name)) << w << " " << name;
    }
    // Snow comes last in the loop, so this also checks that the sound of the thunder before it has
    // ended.
    EXPECT_EQ(has_sound("walker"), std::string(w) != "snow") << w;
  }
}

TEST_F(RainEffects, DropsOfRainForTheirPlayerOnly) {
  join("ann", {0, 10, 0});
  join("bob", {20, 10, 20});
  weather().change_weather("rain", 100000);
  forget_events();
  ts.step(0.1);
  auto drops = take("particle", "ann");
  ASSERT_EQ(drops.size(), 30u); // open sky everywhere
  std::map<std::string, int> textures;
  for (const auto& d : drops) {
    EXPECT_EQ(d["to"], Json::array({"ann"}));
    EXPECT_EQ(d["velocity"], Json::array({0, -10, 0}));
    EXPECT_EQ(d["acceleration"], Json::array({0, -30, 0}));
    EXPECT_EQ(d["expirationtime"], 0.2);
    EXPECT_TRUE(d["vertical"].get<bool>() && d["collision_removal"].get<bool>());
    double size = d["size"];
    EXPECT_TRUE(size >= 0.5 && size <= 3) << size;
    double y = d["pos"][1];
    // With the feet at 10, drops start between one and four nodes above them.
    EXPECT_TRUE(y >= 11 && y < 14) << y;
    textures[d["texture"]]++;
  }
  EXPECT_EQ(textures.size(), 3u);
  EXPECT_EQ(weather().rain.last_rp_count, 30);
}

TEST_F(RainEffects, RaindropTexturesInThirds) {
  std::map<std::string, int> textures;
  for (int i = 0; i < 3000; ++i) textures[weather().rain.get_texture()]++;
  ASSERT_EQ(textures.size(), 3u);
  // An even split of 3000 draws has a standard deviation of about 26 per texture, so a margin of
  // 120 leaves room for more than four of them.
  for (const auto& [name, n] : textures) EXPECT_NEAR(n, 1000, 120) << name;
}

TEST_F(RainEffects, DropsOnlyWhereDaylightReaches) {
  join("ann", {0, 10, 0});
  weather().change_weather("rain", 100000);
  ts.step(0.1);
  ItemDef roof;
  roof.type = ItemType::node;
  roof.name = "test:roof";
  ts.api().items().register_node(roof);
  // A roof of 17 by 17 nodes, six above the player's feet, shades the area around the player where
  // drops would start.
  for (int x = -8; x <= 8; ++x)
    for (int z = -8; z <= 8; ++z) ts.api().world().set_node({x, 16, z}, {"test:roof", 0, 0});
  forget_events();
  ts.step(0.1);
  EXPECT_TRUE(take("particle", "ann").empty());
  // The count is of drops really made, so it falls to 0 when each attempt lands in the shade.
  EXPECT_EQ(weather().rain.last_rp_count, 0);
}

TEST_F(RainEffects, ThunderTriesThirtyDropsThenFortyFiveAndStrikesThreeToTwelveSecondsApart) {
  join("ann", {0, 10, 0});
  weather().change_weather("thunder", 100000);
  forget_events();
  ts.step(0.1);
  // The first step of a storm makes 30 drops and the next one 45. Open sky lets all attempts
  // succeed, so events and attempts are equal in number.
  EXPECT_EQ(take("particle", "ann").size(), 30u);
  EXPECT_TRUE(weather().rain.raining);
  forget_events();
  ts.step(0.1);
  EXPECT_EQ(take("particle", "ann").size(), 45u);

  // The leading 0 stands for the start of the storm, so the wait for the first strike is checked
  // like the later gaps.
  std::vector<int64_t> strikes{0};
  int64_t last_next = weather().thunder.next_strike;
  for (int i = 0; i < 600; ++i) {
    ts.step(0.5, 0.5);
    // A strike is noticed by its side effect: it draws a new time for the next one.
    if (weather().thunder.next_strike != last_next) {
      strikes.push_back(weather().game_seconds());
      last_next = weather().thunder.next_strike;
    }
  }
  // The loop covers 300 seconds. At no more than 12 seconds apart that makes about 25 strikes, so
  // the limit of 20 leaves some slack.
  ASSERT_GT(strikes.size(), 20u);
  for (size_t i = 1; i < strikes.size(); ++i) {
    EXPECT_GE(strikes[i] - strikes[i - 1], 3);
    EXPECT_LE(strikes[i] - strikes[i - 1], 12);
  }
}

TEST_F(RainEffects, LaterStormStrikesAtOnceWhenItsTimeHasPassed) {
  join("ann", {0, 10, 0});
  weather().change_weather("thunder", 100000);
  ts.step(0.1);
  int64_t next = weather().thunder.next_strike;
  weather().change_weather("none");
  EXPECT_EQ(weather().thunder.next_strike, next); // not reset
  // Longer than the greatest wait of 12 seconds, so the kept strike time is certain to be past
  // when the storm returns.
  ts.step(20);
  weather().change_weather("thunder", 100000);
  ts.step(0.1);
  // The lightning layer on top after one short step shows that the strike did not wait for a new
  // draw.
  EXPECT_EQ(weather().skycolor.current_layer_name(), "lightning");
}

TEST_F(RainEffects, SoundIsDecidedAtMostEveryFiveSeconds) {
  join("ann", {0, 10, 0});
  weather().change_weather("rain", 100000);
  forget_events();
  ts.step(0.1);
  auto sounds = take("sound", "ann");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["name"], "weather_rain");
  EXPECT_EQ(sounds[0]["loop"], true);
  EXPECT_EQ(sounds[0]["to"], Json::array({"ann"}));
  // Under a roof the drops stop at once, the sound only at the next decision.
  ItemDef roof;
  roof.type = ItemType::node;
  roof.name = "test:roof";
  ts.api().items().register_node(roof);
  for (int x = -8; x <= 8; ++x)
    for (int z = -8; z <= 8; ++z) ts.api().world().set_node({x, 16, z}, {"test:roof", 0, 0});
  // The first decision fell at about 0.1 seconds, so the next is due at about 5.1. At 3.1 the
  // sound still plays, and at 6.1 it has been stopped.
  ts.step(3);
  EXPECT_TRUE(has_sound("ann"));
  ts.step(3);
  EXPECT_FALSE(has_sound("ann"));
}

TEST_F(RainEffects, PlayerWhoLeavesAndRejoinsHearsTheRainAgain) {
  join("ann", {0, 10, 0});
  join("bob", {10, 10, 10});
  weather().change_weather("rain", 100000);
  ts.step(1);
  ASSERT_TRUE(has_sound("ann"));
  // Copied so that the old sound can still be asked about after the player has left.
  int64_t old_handle = *weather().players["ann"].sound_handler;
  ts.cmd("leave ann");
  EXPECT_FALSE(ts.api().effects().sound_playing(old_handle));
  EXPECT_TRUE(weather().players.count("ann")); // the record stays
  EXPECT_TRUE(has_sound("bob"));
  ts.step(2);
  forget_events();
  join("ann", {0, 10, 0});
  // Barely 3.2 seconds have passed since the rain began, less than the five between decisions, so
  // a returning player must not be held to the old record's timer.
  ts.step(0.2);
  EXPECT_EQ(take("sound", "ann").size(), 1u);
  EXPECT_TRUE(has_sound("ann"));
}

TEST_F(RainEffects, ClearRestoresTheSkyOfRecordedPlayers) {
  Player& ann = join("ann", {0, 10, 0});
  ts.step(0.1); // the join's forced sky update
  weather().change_weather("rain", 100000);
  // Clouds are switched off here so that the sky given back, which has them on, differs visibly
  // from the one recorded.
  ann.set_sky({"plain", "#102030", {}, false}); // the sky when rain first sees the player
  ts.step(1);
  EXPECT_EQ(ann.clouds().color, "#5D5D5FE8");
  ASSERT_TRUE(weather().players["ann"].origin_sky);
  forget_events();
  weather().change_weather("none");
  // The clear gives back the recorded sky with clouds; the refresh after the change follows it.
  auto skies = take("sky", "ann");
  // The order matters: the recorded sky comes first and the refresh second, which is why the
  // player ends up with the regular sky.
  ASSERT_EQ(skies.size(), 2u);
  EXPECT_EQ(skies[0]["sky"], sky_to_json({"plain", "#102030", {}, true}));
  EXPECT_EQ(ann.sky().type, "regular");
  EXPECT_EQ(ann.clouds().color, "#FFF0F0E5");
  // Clearing removes the record, so the next rain records the sky afresh.
  EXPECT_FALSE(weather().players.count("ann"));
  EXPECT_FALSE(weather().rain.raining);
  EXPECT_FALSE(has_sound("ann"));
}

TEST_F(RainEffects, DimensionChangeStopsAndResumesTheRain) {
  Player& ann = join("ann", {0, 10, 0});
  weather().change_weather("rain", 100000);
  ts.step(1);
  ASSERT_TRUE(has_sound("ann"));
  ann.set_pos({0, kNetherY, 0});
  ts.step(1.1); // the dimension poll
  EXPECT_FALSE(has_sound("ann"));
  // Unlike leaving the server, moving out of the weather's dimension drops the record.
  EXPECT_FALSE(weather().players.count("ann"));
  ts.step(15); // rain gave back the sky it found; the next refresh sets the Nether's
  EXPECT_EQ(ann.sky().base_color, "#300808");
  ann.set_pos({0, 10, 0});
  // Long enough for the dimension poll to notice the return and for a sound decision to follow,
  // even if that takes the full five seconds.
  ts.step(6);
  EXPECT_TRUE(has_sound("ann"));
  EXPECT_EQ(ann.sky().type, "plain");
}

TEST_F(RainEffects, SnowflakesEveryHalfSecond) {
  join("ann", {0, 10, 0});
  weather().change_weather("snow", 100000);
  forget_events();
  // Stops short of the half second; the 0.2 that follow carry the timer over it exactly once,
  // giving a single batch of 15.
  ts.step(0.4);
  EXPECT_TRUE(take("particle", "ann").empty());
  ts.step(0.2);
  auto flakes = take("particle", "ann");
  ASSERT_EQ(flakes.size(), 15u);
  for (const auto& f : flakes) {
    double vx = f["velocity"][0], vy = f["velocity"][1], y = f["pos"][1];
    EXPECT_TRUE(vx >= -1 && vx <= -0.5) << vx;
    EXPECT_TRUE(vy >= -2 && vy <= -1) << vy;
    // Flakes start from one node below the feet to almost eight above, a taller range than that of
    // raindrops.
    EXPECT_TRUE(y >= 9 && y < 18) << y;
    EXPECT_EQ(f["expirationtime"], 2.0);
    std::string t = f["texture"];
    EXPECT_TRUE(t == "weather_pack_snow_snowflake1.png" || t == "weather_pack_snow_snowflake2.png") << t;
  }
  EXPECT_TRUE(take("sound", "ann").empty());
  EXPECT_FALSE(weather().rain.raining);
}
