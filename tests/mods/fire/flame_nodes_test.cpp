/*
 * Tests the two flame nodes, the settings that turn fire on, and the coal block that carries a
 * permanent flame. A basic flame lives by a node timer, which either removes it or runs again,
 * depending on what is flammable nearby; a permanent flame has no timer. With fire disabled, a
 * basic flame is gone as soon as it is set. Some tests call a node's flood or ignite hook
 * directly, so they need no flowing liquid and no player.
 */
#include "fire_fixture.h"

#include <cmath>

#include "engine/core/settings.h"

using namespace vk;
using namespace vk::test;

namespace {

class FireOff : public FireTest {
protected:
  // Only the setting differs; the world and the player are those of the base fixture.
  FireOff() : FireTest(fire_options({{"enable_fire", "false"}})) {}
};

} // namespace

TEST_F(FireTest, BothFlamesAreDefinedAsTheTableSays) {
  // What the two flames share is checked in the loop; what tells them apart comes after it.
  for (const char* name : {kBasicFlame, kPermanentFlame}) {
    SCOPED_TRACE(name);
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.drawtype, DrawType::firelike);
    EXPECT_EQ(d.tiles, std::vector<std::string>{"fire_basic_flame_animated.png^[vertical_frames:16x16:1"});
    EXPECT_EQ(d.inventory_image, "fire_basic_flame.png");
    EXPECT_EQ(d.light_source, 13);
    EXPECT_FALSE(d.walkable);
    EXPECT_TRUE(d.buildable_to);
    EXPECT_TRUE(d.sunlight_propagates);
    EXPECT_TRUE(d.floodable);
    EXPECT_EQ(d.damage_per_second, 4);
    EXPECT_EQ(d.group("igniter"), 2);
    EXPECT_EQ(d.group("dig_immediate"), 3);
    EXPECT_EQ(d.drop.kind, DropSpec::Kind::nothing);
  }
  EXPECT_EQ(ts.def(kBasicFlame).group("not_in_creative_inventory"), 1);
  EXPECT_EQ(ts.def(kBasicFlame).description, "");
  EXPECT_EQ(ts.def(kPermanentFlame).group("not_in_creative_inventory"), 0);
  EXPECT_EQ(ts.def(kPermanentFlame).description, "Permanent Flame");
}

TEST(FireSettings, EnableFireFallsBackToDisableFireThenToSinglePlayer) {
  struct Row {
    std::vector<std::pair<std::string, std::string>> given;
    bool enabled;
  };
  // The first setting present decides: enable_fire as given, then disable_fire negated, then
  // singleplayer, and false if none is set. So enable_fire = true wins over disable_fire = true,
  // and disable_fire = true wins over singleplayer = true.
  const std::vector<Row> rows = {
      {{}, false},
      {{{"singleplayer", "true"}}, true},
      {{{"disable_fire", "false"}}, true},
      {{{"disable_fire", "true"}, {"singleplayer", "true"}}, false},
      {{{"enable_fire", "true"}, {"disable_fire", "true"}}, true},
      {{{"enable_fire", "false"}, {"singleplayer", "true"}}, false},
  };
  for (const Row& r : rows) {
    Settings s;
    for (const auto& [k, v] : r.given) s.set(k, v);
    EXPECT_EQ(FireSettings::read(s).enable_fire, r.enabled) << Json(r.given).dump();
  }
  Settings quiet;
  // Unlike enable_fire, flame_sound is on when nothing is set.
  EXPECT_TRUE(FireSettings::read(quiet).flame_sound);
  quiet.set("flame_sound", "false");
  EXPECT_FALSE(FireSettings::read(quiet).flame_sound);
}

TEST_F(FireTest, ABasicFlameLivesWhileSomethingFlammableIsNear) {
  // Nine planks below, so that the burning rule leaves some within reach
  // whatever the draws.
  for (int x = -1; x <= 1; ++x)
    for (int z = 2; z <= 4; ++z) set({x, 0, z}, "default:wood");
  set({0, 1, 3}, kBasicFlame);
  set({5, 1, 5}, kBasicFlame);
  // The first flame has planks within one node; the second is four nodes away from the nearest
  // plank in x.
  for (const Pos& p : {Pos{0, 1, 3}, Pos{5, 1, 5}}) {
    auto t = world().get_timer(p);
    ASSERT_TRUE(t.has_value());
    EXPECT_GE(t->timeout, 30);
    EXPECT_LE(t->timeout, 60);
    // The timeout is drawn in whole seconds.
    EXPECT_EQ(t->timeout, std::floor(t->timeout));
  }
  // One second more than the longest timeout of 60, so both first timers have run out whatever was
  // drawn.
  ts.step(61);
  EXPECT_EQ(at({5, 1, 5}), "air") << "nothing flammable within 1";
  EXPECT_EQ(at({0, 1, 3}), kBasicFlame);
  EXPECT_TRUE(world().get_timer({0, 1, 3}).has_value()) << "the timer runs again";
  for (int x = -1; x <= 1; ++x)
    for (int z = 2; z <= 4; ++z) set({x, 0, z}, "default:stone");
  // With the planks turned to stone, the next timeout finds nothing flammable and removes the
  // flame.
  ts.step(61);
  EXPECT_EQ(at({0, 1, 3}), "air");
  EXPECT_FALSE(world().get_timer({0, 1, 3}).has_value());
}

TEST_F(FireOff, AFlameRemovesItselfAtOnceAndNoSpreadingRuleExists) {
  set({0, 0, 3}, "default:wood");
  set({0, 1, 3}, kBasicFlame);
  // No step has run yet, so the removal happens within set_node itself, and the wood below doesn't
  // prevent it.
  EXPECT_EQ(at({0, 1, 3}), "air");
  Json rules = ts.cmd("rules");
  for (const auto& r : rules["rules"]) {
    EXPECT_NE(r["label"], "Ignite flame");
    EXPECT_NE(r["label"], "Remove flammable nodes");
  }
  // The permanent flame has no timer and stays.
  set({0, 1, 4}, kPermanentFlame);
  // Longer than the 60 seconds that a basic flame's timer can last.
  ts.step(70);
  EXPECT_EQ(at({0, 1, 4}), kPermanentFlame);
}

TEST_F(FireTest, WaterHissesIntoAFlameAndIgnitingLavaReplacesItSilently) {
  for (const char* name : {kBasicFlame, kPermanentFlame}) {
    const ItemDef& d = ts.def(name);
    ts.events.clear();
    // The hook goes by its arguments: no flame was set at this position. It returns false for
    // water and lava alike, and only the sound differs.
    EXPECT_FALSE(d.on_flood({0, 1, 0}, Node{name}, Node{"default:water_flowing"}));
    ASSERT_EQ(sounds("fire_extinguish_flame").size(), 1u) << name;
    EXPECT_EQ(sounds("fire_extinguish_flame")[0]["gain"], 0.15);
    EXPECT_EQ(sounds("fire_extinguish_flame")[0]["max_hear_distance"], 16);
    ts.events.clear();
    EXPECT_FALSE(d.on_flood({0, 1, 0}, Node{name}, Node{"default:lava_flowing"}));
    EXPECT_TRUE(sounds("fire_extinguish_flame").empty()) << name;
  }
}

TEST_F(FireTest, TheCoalBlockCarriesAPermanentFlame) {
  set({0, 0, 3}, "default:coalblock");
  // The ignite hook is fetched from the definition and called with no igniter, so it has to accept
  // a null one.
  const IgniteFn* ignite = ts.def("default:coalblock").op<IgniteFn>(kIgniteOp);
  ASSERT_NE(ignite, nullptr);
  // Not being flammable, the block doesn't count as fuel for the fire rules; its flame comes from
  // the hook alone.
  EXPECT_EQ(ts.def("default:coalblock").group("flammable"), 0);
  (*ignite)({0, 0, 3}, nullptr);
  EXPECT_EQ(at({0, 1, 3}), kPermanentFlame);
  world().remove_node({0, 0, 3});
  EXPECT_EQ(at({0, 1, 3}), "air") << "the flame goes with its block";
  // Something other than air above: nothing is set, nothing removed.
  set({0, 0, 3}, "default:coalblock");
  set({0, 1, 3}, "default:stone");
  (*ignite)({0, 0, 3}, nullptr);
  world().remove_node({0, 0, 3});
  // Removing the block must clear only a flame above it, not whatever node is there.
  EXPECT_EQ(at({0, 1, 3}), "default:stone");
}
