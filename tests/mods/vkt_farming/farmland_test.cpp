// The farmland nodes, their "wet" count and the rule "Farmland hydration".
#include "farming_fixture.h"
#include "mods/vkt_weather/vkt_weather_table.h"

using namespace vk;

namespace {

const Pos kSoil{0, 0, 0}, kAbove{0, 1, 0};
const char* const kHydration = "Farmland hydration";

class Farmland : public test::FarmingTest {
protected:
  // Runs the hydration rule once on farmland set at kSoil with that "wet".
  std::string pass(const std::string& soil, const std::string& wet) {
    set(kSoil, soil);
    // The count is written after the node is set, because setting farmland gives it its own
    // starting count, 0 when dry and 7 when wet.
    world().meta_for_write(kSoil)->set_string("wet", wet);
    fire(kHydration, kSoil);
    return name_at(kSoil);
  }
};

class RainyFarmland : public test::FarmingTest {
protected:
  // The weather module is left out of the fixture's usual list, so rain can be tested only where
  // it is added.
  RainyFarmland() : FarmingTest({}, {"vkt_weather"}) {}
};

} // namespace

TEST_F(Farmland, NodesAndTheirWetnessAtConstruct) {
  for (const auto& [name, description, wet, soil] :
       {std::tuple{"vkt_farming:soil", "Farmland", "0", 2}, std::tuple{"vkt_farming:soil_wet", "Hydrated Farmland", "7", 3}}) {
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.description, description);
    EXPECT_EQ(d.group("soil"), soil);
    EXPECT_EQ(d.group("dirtifies_below_solid"), 1);
    EXPECT_EQ(d.group("dirtifier"), 1);
    EXPECT_EQ(d.drop.item, "vkt_core:dirt");
    EXPECT_DOUBLE_EQ(d.field<double>("_vkt_hardness", 0), 0.6);
    EXPECT_DOUBLE_EQ(d.field<double>("_vkt_blast_resistance", 0), 3);
    ASSERT_EQ(d.node_box.fixed.size(), 1u);
    // 0.4375 is 7/16, so farmland ends one sixteenth below the top of a full block.
    EXPECT_DOUBLE_EQ(d.node_box.fixed[0][4], 0.4375);
    set(kSoil, name);
    EXPECT_EQ(meta(kSoil, "wet"), wet) << name;
  }
  EXPECT_EQ(ts.def("vkt_farming:soil_wet").group("not_in_creative_inventory"), 1);
}

TEST_F(Farmland, WaterOnItsLevelOrOneAboveHydrates) {
  struct Case {
    Pos water;
    const char* liquid;
    bool hydrates;
  };
  // Water counts up to 4 cells away on both horizontal axes, corners included, at heights 0 and 1.
  // So (4, 0, 4) is in reach, while 5 across, one below and two above are not.
  const Case cases[] = {
      {{4, 0, 4}, "vkt_core:water_source", true},  {{-4, 1, 0}, "vkt_core:water_flowing", true},
      {{0, 1, -4}, "default:water_source", true},  {{5, 0, 0}, "vkt_core:water_source", false},
      {{0, -1, 0}, "vkt_core:water_source", false}, {{0, 2, 1}, "vkt_core:water_source", false},
  };
  for (const Case& c : cases) {
    set(c.water, c.liquid);
    EXPECT_EQ(pass("vkt_farming:soil", "3"), c.hydrates ? "vkt_farming:soil_wet" : "vkt_farming:soil") << pos_to_string(c.water);
    // Water fills the count to 7 whatever it was; a dry pass takes one off, from 3 to 2.
    EXPECT_EQ(meta(kSoil, "wet"), c.hydrates ? "7" : "2") << pos_to_string(c.water);
    set(c.water, "air");
  }
}

TEST_F(Farmland, DryPassesCountDownThenTurnBareFarmlandToDirt) {
  set(kSoil, "vkt_farming:soil_wet");
  std::vector<std::string> seen;
  // Wet farmland starts at 7 and turns to the dry node on the first pass, with 6 left. The seventh
  // pass reaches 0 and the eighth makes dirt. Dirt has no count, so the last text ends in a space.
  for (int i = 0; i < 8; ++i) {
    fire(kHydration, kSoil);
    seen.push_back(name_at(kSoil) + " " + meta(kSoil, "wet"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"vkt_farming:soil 6", "vkt_farming:soil 5", "vkt_farming:soil 4",
                                            "vkt_farming:soil 3", "vkt_farming:soil 2", "vkt_farming:soil 1",
                                            "vkt_farming:soil 0", "vkt_core:dirt "}));
}

TEST_F(Farmland, WhatStandsAboveDecides) {
  // A solid node wins over water beside it.
  set({1, 0, 0}, "vkt_core:water_source");
  set(kAbove, "vkt_core:stone");
  EXPECT_EQ(pass("vkt_farming:soil_wet", "7"), "vkt_core:dirt");
  set({1, 0, 0}, "air");
  // A plant keeps dry farmland; so does a node without definition.
  set(kAbove, "vkt_farming:wheat_3");
  EXPECT_EQ(pass("vkt_farming:soil", "0"), "vkt_farming:soil");
  // The set() helper insists on a registered name, so the unknown node is put in with swap_node.
  world().swap_node(kAbove, Node{"gone:plant"});
  EXPECT_EQ(pass("vkt_farming:soil", "0"), "vkt_farming:soil");
  set(kAbove, "air");
  // "wet" read from storage: not a number reads 0, out of range is clamped.
  EXPECT_EQ(pass("vkt_farming:soil", "soggy"), "vkt_core:dirt");
  // -3 is raised to 0, and bare farmland at 0 turns to dirt.
  EXPECT_EQ(pass("vkt_farming:soil", "-3"), "vkt_core:dirt");
  // 99 is lowered to 7, and the dry pass then leaves 6.
  EXPECT_EQ(pass("vkt_farming:soil_wet", "99"), "vkt_farming:soil");
  EXPECT_EQ(meta(kSoil, "wet"), "6");
}

TEST_F(Farmland, UnloadedMapAroundOrAboveNeverMakesDirt) {
  // The emerged map ends at 47: the box reaches past it.
  ASSERT_EQ(name_at({48, 0, 0}), "ignore");
  ASSERT_EQ(name_at({0, 48, 0}), "ignore");
  // From x 47 the search for water reaches x 51, in cells that are not loaded. Water might be
  // there, so even a count of 0 must not turn the farmland to dirt.
  const Pos edge{47, 0, 0};
  set(edge, "vkt_farming:soil");
  world().meta_for_write(edge)->set_string("wet", "0");
  fire(kHydration, edge);
  EXPECT_EQ(name_at(edge), "vkt_farming:soil");
  // Here the cell above is the unloaded one, and a plant might stand in it. Fresh dry farmland
  // already has a count of 0, so none is written.
  const Pos top{0, 47, 0};
  set(top, "vkt_farming:soil");
  fire(kHydration, top);
  EXPECT_EQ(name_at(top), "vkt_farming:soil");
  EXPECT_EQ(meta(top, "wet"), "0");
}

TEST_F(Farmland, WithoutWeatherItDecaysAsUnderARoof) {
  // No rain can hold the count without the weather module, so a dry pass under open sky takes 2
  // down to 1.
  EXPECT_EQ(pass("vkt_farming:soil", "2"), "vkt_farming:soil");
  EXPECT_EQ(meta(kSoil, "wet"), "1");
}

TEST_F(RainyFarmland, RainUnderOpenSkyKeepsItsWetnessARoofDoesNot) {
  auto* weather = ts.api().modules().table<VktWeather>("vkt_weather");
  ASSERT_NE(weather, nullptr);
  weather->rain.raining = true;
  set(kSoil, "vkt_farming:soil");
  world().meta_for_write(kSoil)->set_string("wet", "4");
  fire(kHydration, kSoil);
  // Rain holds the count at 4 and does not fill it to 7 as water nearby does.
  EXPECT_EQ(meta(kSoil, "wet"), "4");
  set({0, 10, 0}, "vkt_core:stone"); // a roof
  // The roof is ten cells up, so cover counts well above the cell that touches the farmland.
  fire(kHydration, kSoil);
  EXPECT_EQ(meta(kSoil, "wet"), "3");
}

TEST_F(Farmland, SolidBlocksPlacedOnFarmlandMakeDirt) {
  Player& sam = join();
  set(kSoil, "vkt_farming:soil");
  ASSERT_TRUE(ts.cmd("give sam vkt_core:stone")["ok"].get<bool>());
  // The test fires no hydration pass here: placing the stone through the command is what changes
  // the ground.
  Json placed = ts.cmd("place sam 0,0,0 +y");
  ASSERT_TRUE(placed["ok"].get<bool>()) << placed.dump();
  EXPECT_EQ(name_at(kAbove), "vkt_core:stone");
  EXPECT_EQ(name_at(kSoil), "vkt_core:dirt");
  (void)sam;
}
