// The plant list, its growth rule and the growth step bone meal calls.
#include <tuple>

#include "farming_fixture.h"

using namespace vk;

namespace {

// Checks the plant records against the periodic rules made from them, then the step that moves a
// crop along its list of stages. A step can come from firing the rule or from calling grow_plant,
// and both go by the same record and the same light limit. The ground matters only to the rule
// path tested here, where dry ground lowers the odds. The crop stands at y 1, so tests that care
// about the ground set the cell below it first.
class Growth : public test::FarmingTest {};

const Pos kCrop{0, 1, 0};

} // namespace

TEST_F(Growth, SixPlantsWithTheirRules) {
  struct Row {
    const char* id;
    const char* first;
    const char* full_grown;
    // Counts the unfinished stages only: wheat_1 to wheat_7 make 7, and the full-grown node is
    // kept apart in full_grown.
    size_t stages;
    double interval;
    int chance;
  };
  const Row rows[] = {
      {"plant_wheat", "vkt_farming:wheat_1", "vkt_farming:wheat", 7, 25, 20},
      {"plant_carrot", "vkt_farming:carrot_1", "vkt_farming:carrot", 7, 25, 20},
      {"plant_potato", "vkt_farming:potato_1", "vkt_farming:potato", 7, 19.75, 20},
      {"plant_beetroot", "vkt_farming:beetroot_0", "vkt_farming:beetroot", 3, 68, 3},
  };
  for (const Row& r : rows) {
    const VktFarming::Plant* plant = farming->plant(r.id);
    ASSERT_NE(plant, nullptr) << r.id;
    EXPECT_EQ(plant->full_grown, r.full_grown);
    ASSERT_EQ(plant->names.size(), r.stages) << r.id;
    EXPECT_EQ(plant->names.front(), r.first);
    // this-> is needed because the new variable, also called rule, already hides the fixture's
    // method inside its own initializer.
    const PeriodicRule& rule = this->rule(std::string("Farming plant growth (") + r.id + ")");
    // The full-grown node is not in the list, so the rule no longer selects a crop once it is
    // ripe.
    EXPECT_EQ(rule.nodenames, plant->names);
    EXPECT_DOUBLE_EQ(rule.interval, r.interval) << r.id;
    EXPECT_EQ(rule.chance, r.chance) << r.id;
    EXPECT_TRUE(rule.catch_up);
    EXPECT_TRUE(rule.neighbors.empty());
    for (const std::string& n : plant->names) EXPECT_TRUE(items().registered(n)) << n;
  }
  const PeriodicRule& hydration = rule("Farmland hydration");
  EXPECT_EQ(hydration.nodenames, (std::vector<std::string>{"vkt_farming:soil", "vkt_farming:soil_wet"}));
  EXPECT_DOUBLE_EQ(hydration.interval, 15);
  EXPECT_EQ(hydration.chance, 4);
}

TEST_F(Growth, GrowPlantStepsAlongTheListAndRefusesWhatIsNoStage) {
  set(kCrop - Pos{0, 1, 0}, "vkt_farming:soil_wet");
  struct Case {
    const char* id;
    const char* node;
    // Added to the crop's place in the list. Zero and negative steps are refused, so a crop cannot
    // be moved backwards.
    int stages;
    bool grows;
    const char* after;
  };
  const Case cases[] = {
      {"plant_wheat", "vkt_farming:wheat_1", 1, true, "vkt_farming:wheat_2"},
      {"plant_wheat", "vkt_farming:wheat_6", 5, true, "vkt_farming:wheat"}, // past the end: full grown at once
      {"plant_wheat", "vkt_farming:wheat_7", 1, true, "vkt_farming:wheat"},
      {"plant_beetroot", "vkt_farming:beetroot_2", 1, true, "vkt_farming:beetroot"},
      {"plant_wheat", "vkt_farming:wheat", 1, false, "vkt_farming:wheat"},       // full grown
      {"plant_wheat", "vkt_farming:carrot_1", 1, false, "vkt_farming:carrot_1"}, // another plant's node
      {"plant_cactus", "vkt_farming:wheat_1", 1, false, "vkt_farming:wheat_1"},  // unknown identifier
      {"plant_wheat", "vkt_farming:wheat_3", 0, false, "vkt_farming:wheat_3"},
      {"plant_wheat", "vkt_farming:wheat_3", -2, false, "vkt_farming:wheat_3"},
  };
  for (const Case& c : cases) {
    set(kCrop, c.node, 3);
    EXPECT_EQ(farming->grow_plant(c.id, kCrop, world().get_node(kCrop), c.stages), c.grows) << c.node;
    EXPECT_EQ(name_at(kCrop), c.after) << c.node << " +" << c.stages;
    // The crop was placed with 3 rather than the default 0, so a growth step that dropped the
    // parameter would show here.
    EXPECT_EQ(world().get_node(kCrop).param2, 3) << c.node; // the old parameter stays
  }
}

TEST_F(Growth, DarkCropsGrowOnlyWhenLightIsIgnored) {
  set(kCrop - Pos{0, 1, 0}, "vkt_farming:soil_wet");
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 2; ++z)
      for (int y = -1; y <= 3; ++y)
        if (std::abs(x) == 2 || std::abs(z) == 2 || y == -1 || y == 3) set({x, y, z}, "vkt_core:stone");
  set(kCrop, "vkt_farming:carrot_2");
  // get_light may return nothing, which counts as 0 here.
  ASSERT_LT(world().get_light(kCrop).value_or(0), 10);
  EXPECT_FALSE(farming->grow_plant("plant_carrot", kCrop, world().get_node(kCrop)));
  // Firing the rule must respect the same light limit as the direct call above.
  fire("Farming plant growth (plant_carrot)", kCrop);
  EXPECT_EQ(name_at(kCrop), "vkt_farming:carrot_2");
  EXPECT_TRUE(farming->grow_plant("plant_carrot", kCrop, world().get_node(kCrop), 2, true));
  EXPECT_EQ(name_at(kCrop), "vkt_farming:carrot_4");
  // An unloaded cell has no light at all.
  EXPECT_FALSE(farming->grow_plant("plant_carrot", {0, 1000, 0}, Node{"vkt_farming:carrot_2"}));
}

TEST_F(Growth, HydratedFarmlandGrowsAtEverySelectionOtherGroundOneInTen) {
  const std::string label = "Farming plant growth (plant_wheat)";
  // Counts how many of 2000 firings grow the crop. It is put back to stage 1 before each one, so
  // the trials are alike and independent.
  auto grown_of = [&](const std::string& ground) {
    set(kCrop - Pos{0, 1, 0}, ground);
    int grown = 0;
    for (int i = 0; i < 2000; ++i) {
      set(kCrop, "vkt_farming:wheat_1");
      fire(label, kCrop);
      grown += name_at(kCrop) == "vkt_farming:wheat_2";
    }
    return grown;
  };
  EXPECT_EQ(grown_of("vkt_farming:soil_wet"), 2000);
  for (const char* ground : {"vkt_farming:soil", "vkt_core:dirt"}) {
    const int grown = grown_of(ground);
    // One in ten of 2000 is 200, with a standard deviation of about 13, so the limits 140 and 260
    // lie more than four deviations away.
    EXPECT_GT(grown, 140) << ground;
    EXPECT_LT(grown, 260) << ground;
  }
}

TEST_F(Growth, AddPlantReplacesARecordOfTheSameIdentifier) {
  // The new record knows a single stage, so one step from wheat_1 passes its end and gives
  // wheat_7. With the old record the same step would give wheat_2.
  farming->add_plant("plant_wheat", "vkt_farming:wheat_7", {"vkt_farming:wheat_1"}, 25, 20);
  set(kCrop, "vkt_farming:wheat_1");
  EXPECT_TRUE(farming->grow_plant("plant_wheat", kCrop, world().get_node(kCrop)));
  EXPECT_EQ(name_at(kCrop), "vkt_farming:wheat_7");
}
