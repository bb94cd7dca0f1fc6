/*
 * Checks the periodic rule that wets farmland, dries it or turns it back into ground. The fixture
 * looks the rule up by its label, and most cases call its action directly on one cell, which takes
 * interval and chance out of the result. The last case leaves the rule to the server's own
 * stepping.
 */
#include "engine/map/world.h"
#include "farming_world.h"

using namespace vk;
using namespace vk::test;

namespace {

class SoilRule : public FarmingWorld {
protected:
  SoilRule() {
    for (const PeriodicRule* r : world.node_rules().periodic_rules())
      if (r->label == "Farming soil") rule = r;
  }
  // One draw of the rule on the farmland at p.
  void draw(Pos p) { rule->action(p, world.get_node(p)); }
  const PeriodicRule* rule = nullptr;
};

} // namespace

TEST_F(SoilRule, RuleFigures) {
  // Stops before the pointer is read if the fixture found no rule with that label.
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->nodenames, std::vector<std::string>{"group:field"});
  EXPECT_DOUBLE_EQ(rule->interval, 15);
  EXPECT_EQ(rule->chance, 4);
}

TEST_F(SoilRule, FarmlandWetsDriesAndReverts) {
  ASSERT_TRUE(rule);
  struct Row {
    const char* what;
    const char* farmland;
    const char* above;
    bool water;
    const char* becomes;
  } rows[] = {
      {"water wets dry soil", "farming:soil", "air", true, "farming:soil_wet"},
      {"water wets desert soil", "farming:desert_sand_soil", "air", true, "farming:desert_sand_soil_wet"},
      {"wet stays wet by water", "farming:soil_wet", "air", true, "farming:soil_wet"},
      {"wet dries without water", "farming:soil_wet", "air", false, "farming:soil"},
      {"dry and bare reverts", "farming:soil", "air", false, "default:dirt"},
      {"dry desert soil reverts", "farming:desert_sand_soil", "air", false, "default:desert_sand"},
      {"a seed keeps dry soil", "farming:soil", "farming:seed_wheat", false, "farming:soil"},
      {"a plant keeps dry soil", "farming:soil", "farming:wheat_2", false, "farming:soil"},
      {"a block on top reverts it", "farming:soil_wet", "default:stone", true, "default:dirt"},
      {"a block on wet desert soil", "farming:desert_sand_soil_wet", "default:wood", false, "default:desert_sand"},
  };
  for (const Row& r : rows) {
    set({1, 0, 1}, r.farmland);
    set({1, 1, 1}, r.above);
    set({4, 0, 1}, r.water ? "default:water_source" : "air");
    // Water at x = 4 is three nodes from the farmland at x = 1 and still counts as near.
    draw({1, 0, 1});
    EXPECT_EQ(at({1, 0, 1}), r.becomes) << r.what;
    set({1, 1, 1}, "air");
  }
}

TEST_F(SoilRule, WetSoilWithoutWaterDriesFirstThenReverts) {
  set({1, 0, 1}, "farming:soil_wet");
  // Each draw moves the soil one stage at most here, so bare wet farmland needs two to become
  // dirt.
  draw({1, 0, 1});
  EXPECT_EQ(at({1, 0, 1}), "farming:soil");
  draw({1, 0, 1});
  EXPECT_EQ(at({1, 0, 1}), "default:dirt");
}

TEST_F(SoilRule, AtTheEdgeOfTheLoadedWorldItWetsButNeverDries) {
  // y = 47 is the top of the loaded area: the cells above it are not loaded.
  for (const char* farmland : {"farming:soil", "farming:soil_wet"}) {
    set({1, 45, 1}, farmland);
    // The node above is loaded, but three nodes up is y = 48, which is not. Water might be there,
    // so the rule neither dries nor reverts.
    draw({1, 45, 1});
    EXPECT_EQ(at({1, 45, 1}), farmland);
  }
  set({1, 45, 1}, "farming:soil");
  set({2, 44, 1}, "default:water_source");
  // Water found in the loaded part is enough, whatever the unloaded cells hold.
  draw({1, 45, 1});
  EXPECT_EQ(at({1, 45, 1}), "farming:soil_wet");
  // Nothing loaded above at all: the rule stops.
  set({1, 47, 1}, "farming:soil");
  draw({1, 47, 1});
  EXPECT_EQ(at({1, 47, 1}), "farming:soil");
}

TEST_F(SoilRule, RunningOnItsOwnOverTime) {
  set({1, 0, 1}, "farming:soil");
  set({3, 0, 1}, "default:water_source");
  // In steps of one second, 200 seconds span 13 full intervals of 15.
  server.step(200, 1);
  EXPECT_EQ(at({1, 0, 1}), "farming:soil_wet");
}
