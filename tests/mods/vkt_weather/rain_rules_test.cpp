/*
 * Checks the periodic rules by which rain changes nodes: fire goes out, cauldrons fill and
 * farmland gets wet. Most tests call a rule's action directly through run(), which leaves out
 * interval and chance and makes the result certain; one lets the world run the rules by itself.
 * The fixture registers the nodes the rules refer to, and rain_starts() has to come before a rule
 * is expected to act.
 */
#include <gtest/gtest.h>

#include "engine/map/node_meta.h"
#include "engine/map/node_rules.h"
#include "weather_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Stand-ins for the fire, cauldron and farmland nodes of later modules.
class RainRules : public WeatherTest {
protected:
  void SetUp() override {
    for (const char* name : {"vkt_fire:fire", "vkt_farming:soil", "vkt_cauldrons:cauldron", "vkt_cauldrons:cauldron_1",
                             "vkt_cauldrons:cauldron_2", "vkt_cauldrons:cauldron_3", "test:roof"}) {
      ItemDef d;
      d.type = ItemType::node;
      d.name = name;
      ts.api().items().register_node(d);
    }
    ItemDef wet;
    wet.type = ItemType::node;
    wet.name = "vkt_farming:soil_wet";
    // The mark tells whether wet soil was placed in a way that runs its construct callback; a bare
    // swap of the node would leave no 7 behind.
    wet.on_construct = [this](Pos p) { ts.api().world().meta_for_write(p)->set_int("wet", 7); };
    ts.api().items().register_node(wet);
  }
  // Answers null for an unknown label. run() uses the result unchecked, so its label has to be a
  // registered one.
  const PeriodicRule* rule(const std::string& label) {
    for (const PeriodicRule* r : ts.api().world().node_rules().periodic_rules())
      if (r->label == label) return r;
    return nullptr;
  }
  // Runs the rule's action on a node set at `pos` and answers what stands there afterwards.
  std::string run(const std::string& label, const Pos& pos, const std::string& node) {
    World& world = ts.api().world();
    // Places the node afresh on every call, so results of earlier calls at the same position don't
    // matter.
    world.set_node(pos, {node, 0, 0});
    rule(label)->action(pos, world.get_node(pos));
    return world.get_node(pos).name;
  }
  // The far end time keeps the weather from running out during a test, and the step lets the
  // change take effect before a rule is tried.
  void rain_starts(const std::string& w) {
    weather().change_weather(w, 100000);
    ts.step(0.6);
  }
};

class RainRulesSwitchedOff : public WeatherTest {
protected:
  // The setting goes in through the constructor, so it is already in place when the module decides
  // whether to register its rules.
  RainRulesSwitchedOff() : WeatherTest(weather_options({{"weather_allow_abm", "false"}})) {}
};

} // namespace

TEST_F(RainRules, LabelsIntervalsAndChances) {
  struct Row {
    const char* label;
    std::vector<std::string> nodes;
    double interval;
    int chance;
  };
  // cauldron_3 is missing from the node list because it is the last filling step and has nothing
  // to become.
  const Row rows[] = {
      {"Rain extinguishes fire", {"vkt_fire:fire"}, 2.0, 2},
      {"Rain fills cauldrons with water",
       {"vkt_cauldrons:cauldron", "vkt_cauldrons:cauldron_1", "vkt_cauldrons:cauldron_2"}, 56.0, 1},
      {"Rain hydrates farmland", {"vkt_farming:soil"}, 22.0, 3},
  };
  EXPECT_TRUE(weather().allow_abm);
  for (const auto& row : rows) {
    const PeriodicRule* r = rule(row.label);
    ASSERT_NE(r, nullptr) << row.label;
    EXPECT_EQ(r->nodenames, row.nodes);
    EXPECT_EQ(r->interval, row.interval);
    EXPECT_EQ(r->chance, row.chance);
  }
}

TEST_F(RainRules, ActOnlyWhileItRainsUnderOpenSky) {
  // Both spots are at height 5, but the roof node at height 8 stands straight above the second and
  // cuts it off from the sky.
  const Pos open{3, 5, 3}, covered{-3, 5, -3};
  ts.api().world().set_node({-3, 8, -3}, {"test:roof", 0, 0});
  // Snow is downfall too, yet it must neither wet soil nor put out fire.
  for (const char* w : {"none", "snow"}) {
    rain_starts(w);
    EXPECT_EQ(run("Rain hydrates farmland", open, "vkt_farming:soil"), "vkt_farming:soil") << w;
    EXPECT_EQ(run("Rain extinguishes fire", open, "vkt_fire:fire"), "vkt_fire:fire") << w;
  }
  for (const char* w : {"rain", "thunder"}) {
    rain_starts(w);
    EXPECT_EQ(run("Rain hydrates farmland", open, "vkt_farming:soil"), "vkt_farming:soil_wet") << w;
    // Shows that the construct callback of the wet soil ran.
    EXPECT_EQ(ts.api().world().find_meta(open)->get_int("wet"), 7);
    EXPECT_EQ(run("Rain hydrates farmland", covered, "vkt_farming:soil"), "vkt_farming:soil") << w;
    forget_events();
    EXPECT_EQ(run("Rain extinguishes fire", open, "air"), "air");
    EXPECT_EQ(run("Rain extinguishes fire", open, "vkt_fire:fire"), "air") << w;
  }
}

TEST_F(RainRules, FireGoesOutWithItsSound) {
  // Three nodes from the fire, well inside the hearing distance of 8 checked below.
  join("ann", {3, 5, 6});
  rain_starts("rain");
  forget_events();
  EXPECT_EQ(run("Rain extinguishes fire", {3, 5, 3}, "vkt_fire:fire"), "air");
  auto sounds = take("sound", "ann");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["name"], "fire_extinguish_flame");
  EXPECT_EQ(sounds[0]["gain"], 0.1);
  EXPECT_EQ(sounds[0]["max_hear_distance"], 8);
  // With the flag off the same rule leaves the fire burning, although it is still raining.
  weather().rain.extinguish_fire = false;
  EXPECT_EQ(run("Rain extinguishes fire", {3, 5, 3}, "vkt_fire:fire"), "vkt_fire:fire");
}

TEST_F(RainRules, CauldronsFillOneStepAtATime) {
  rain_starts("rain");
  const std::pair<const char*, const char*> steps[] = {
      {"vkt_cauldrons:cauldron", "vkt_cauldrons:cauldron_1"},
      {"vkt_cauldrons:cauldron_1", "vkt_cauldrons:cauldron_2"},
      {"vkt_cauldrons:cauldron_2", "vkt_cauldrons:cauldron_3"},
  };
  // A single call moves a cauldron on by one level and never straight to full.
  for (const auto& [from, to] : steps) EXPECT_EQ(run("Rain fills cauldrons with water", {2, 5, 2}, from), to);
}

TEST_F(RainRules, RunByTheWorldWhileItRains) {
  join("ann", {0, 10, 0});
  rain_starts("rain");
  World& world = ts.api().world();
  for (int x = 0; x < 8; ++x) world.set_node({x, 5, 0}, {"vkt_farming:soil", 0, 0});
  // In 400 seconds a rule with an interval of 22 comes round 18 times. At one chance in three, a
  // given node stays dry with a probability of (2/3)^18, about 0.0007.
  ts.step(400, 1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(world.get_node({x, 5, 0}).name, "vkt_farming:soil_wet") << x;
}

TEST_F(RainRulesSwitchedOff, NotRegistered) {
  EXPECT_FALSE(weather().allow_abm);
  // Counts the rules of the whole world, so none may be left under another label either.
  EXPECT_EQ(ts.api().world().node_rules().periodic_count(), 0u);
}
