/*
 * Exercises the extended fire's two nodes on a running test server, from their registered
 * definitions and rule rows to what happens when fire is placed, left to its timer, spread or
 * flooded. Tests that need exact surroundings write cells with swap_node and call the fire table
 * directly; the others place nodes with set, so that constructs run and timers start, and then
 * advance time with step. Cases with fire disabled have a fixture of their own, because the
 * setting must be among the options the server is built from.
 */
#include "vkt_fire_fixture.h"

#include <cmath>

#include "engine/core/settings.h"

using namespace vk;
using namespace vk::test;

namespace {

class VktFireOff : public VktFireTest {
protected:
  VktFireOff() : VktFireTest(vkt_fire_options({{"disable_fire", "true"}})) {}
};

// Expects a running node timer at p whose timeout lies from lo to hi, both ends included. The
// ASSERT leaves just this helper, so after a missing timer the calling test is marked failed but
// carries on.
void expect_timer_between(World& w, const Pos& p, double lo, double hi) {
  auto t = w.get_timer(p);
  ASSERT_TRUE(t.has_value()) << pos_to_string(p);
  EXPECT_GE(t->timeout, lo);
  EXPECT_LE(t->timeout, hi);
  // The delay has to be a whole number of seconds: 4 passes, 4.5 fails.
  EXPECT_EQ(t->timeout, std::floor(t->timeout));
}

} // namespace

TEST_F(VktFireTest, BothFiresAreDefinedAsTheTableSays) {
  for (const char* name : {kFire, kEternalFire}) {
    SCOPED_TRACE(name);
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.light_source, 14);
    for (const char* g : {"fire", "not_in_creative_inventory", "dig_by_piston", "destroys_items"})
      EXPECT_EQ(d.group(g), 1) << g;
    EXPECT_EQ(d.group("dig_immediate"), 3);
    EXPECT_EQ(d.drawtype, DrawType::firelike);
    EXPECT_EQ(d.inventory_image, "fire_basic_flame.png");
    EXPECT_FALSE(d.walkable);
    EXPECT_TRUE(d.buildable_to && d.sunlight_propagates && d.floodable);
    EXPECT_EQ(d.damage_per_second, 1);
    EXPECT_EQ(d.drop.kind, DropSpec::Kind::nothing);
    EXPECT_TRUE(d.sound.footstep.empty() && d.sound.dug.empty() && d.sound.place.empty());
    EXPECT_EQ(d.custom["_vkt_node_death_message"],
              Json::array({"@1 has been cooked crisp.", "@1 felt the burn.", "@1 died in the flames.",
                           "@1 died in a fire."}));
    EXPECT_FALSE(d.field<std::string>("_doc_items_longdesc", "").empty());
  }
  EXPECT_EQ(ts.def(kFire).description, "Fire");
  EXPECT_EQ(ts.def(kEternalFire).description, "Eternal Fire");
  // Each fire needs its own help text; sharing one would hide that they behave differently.
  EXPECT_NE(ts.def(kFire).custom["_doc_items_longdesc"], ts.def(kEternalFire).custom["_doc_items_longdesc"]);
  EXPECT_EQ(ts.api().items().resolve("vkt_fire:basic_flame"), kFire);
}

TEST_F(VktFireOff, TheFireTellsItDestroysNothing) {
  // A second server with fire on runs beside the fixture's own, so both texts come from real
  // registrations. The setting may change the ordinary fire's text but must leave the eternal
  // fire's as it is.
  TestServer on(vkt_fire_options());
  EXPECT_NE(ts.def(kFire).custom["_doc_items_longdesc"], on.def(kFire).custom["_doc_items_longdesc"]);
  EXPECT_EQ(ts.def(kEternalFire).custom["_doc_items_longdesc"], on.def(kEternalFire).custom["_doc_items_longdesc"]);
}

TEST(VktFireSettings, OnUnlessDisableFire) {
  struct Row {
    std::vector<std::pair<std::string, std::string>> given;
    bool enabled;
  };
  // When enable_fire is given it decides alone, which is why the third row is on although
  // disable_fire is true as well. With enable_fire absent, disable_fire turns fire off, and with
  // neither given fire is on.
  for (const Row& r : std::vector<Row>{{{}, true},
                                       {{{"disable_fire", "true"}}, false},
                                       {{{"enable_fire", "true"}, {"disable_fire", "true"}}, true},
                                       {{{"enable_fire", "false"}}, false}}) {
    Settings s;
    for (const auto& [k, v] : r.given) s.set(k, v);
    EXPECT_EQ(VktFireSettings::read(s).enable_fire, r.enabled) << Json(r.given).dump();
  }
}

TEST_F(VktFireTest, RulesWithFireOn) {
  Json extinguish = rule_row("Extinguish flame");
  ASSERT_FALSE(extinguish.is_null());
  EXPECT_EQ(extinguish["nodes"], Json::array({kFire, kEternalFire}));
  EXPECT_EQ(extinguish["neighbors"], Json::array({"group:puts_out_fire"}));
  EXPECT_EQ(extinguish["interval"], 3);
  EXPECT_EQ(extinguish["chance"], 1);
  EXPECT_EQ(extinguish["catch_up"], false);
  Json burn = rule_row("Remove flammable nodes");
  ASSERT_FALSE(burn.is_null());
  // This rule goes by group, so it also acts on fires of other modules, while the extinguish rule
  // above lists its two nodes by name.
  EXPECT_EQ(burn["nodes"], Json::array({"group:fire"}));
  EXPECT_EQ(burn["neighbors"], Json::array({"group:flammable"}));
  EXPECT_EQ(burn["interval"], 5);
  EXPECT_EQ(burn["chance"], 18);
  EXPECT_TRUE(rule_row("Remove disabled fire").is_null());
  EXPECT_TRUE(rule_row("Ignite fire by lava").is_null());
}

TEST_F(VktFireOff, RulesWithFireOff) {
  EXPECT_TRUE(rule_row("Remove flammable nodes").is_null());
  // Extinguishing stays registered with fire off, since eternal fire and newly lit fire can still
  // exist.
  EXPECT_FALSE(rule_row("Extinguish flame").is_null());
  Json disabled = rule_row("Remove disabled fire");
  ASSERT_FALSE(disabled.is_null());
  // Eternal fire is not listed, so it outlives the setting.
  EXPECT_EQ(disabled["nodes"], Json::array({kFire}));
  EXPECT_EQ(disabled["neighbors"], Json::array());
  EXPECT_EQ(disabled["interval"], 7);
  EXPECT_EQ(disabled["chance"], 3);
  Json lava = rule_row("Ignite fire by lava");
  ASSERT_FALSE(lava.is_null());
  EXPECT_EQ(lava["nodes"], Json::array({kLavaSource}));
  EXPECT_EQ(lava["interval"], 7);
  EXPECT_EQ(lava["chance"], 2);
  EXPECT_EQ(lava["catch_up"], false);
  // Its action: one fire beside a flammable node above the lava.
  set({0, 5, 0}, kLavaSource);
  set({1, 7, 0}, "vkt_core:wood");
  ASSERT_TRUE(ts.cmd(rule("Ignite fire by lava", {0, 5, 0}))["ok"].get<bool>());
  // The box is the 3 x 3 layer at y 6, directly above the lava. Just the number of fires is
  // checked, not which cell was lit.
  EXPECT_EQ(world().find_nodes_in_area({-1, 6, -1}, {1, 6, 1}, {kFire}).positions.size(), 1u);
  // The disabled fire goes.
  set({5, 5, 5}, kFire);
  ts.cmd(rule("Remove disabled fire", {5, 5, 5}));
  EXPECT_EQ(at({5, 5, 5}), "air");
}

// What the ordinary fire's construct makes of it, by what it stands on.
TEST_F(VktFireTest, OrdinaryFireTurnsEternalOnNetherBlocksAndEndBedrock) {
  struct Row {
    const char* below;
    int y;
    const char* becomes;
  };
  // Bedrock makes fire eternal at the End's height alone: at y 5 and at the Nether's height the
  // fire stays ordinary, so the result depends on position as well as on the block below.
  for (Row r : {Row{"vkt_nether:magma", 5, kEternalFire}, Row{"vkt_nether:netherrack", 5, kEternalFire},
                Row{"vkt_core:bedrock", kEndY, kEternalFire}, Row{"vkt_core:bedrock", 5, kFire},
                Row{"vkt_core:bedrock", kNetherY, kFire}, Row{"vkt_core:stone", 5, kFire}}) {
    SCOPED_TRACE(std::string(r.below) + " at " + std::to_string(r.y));
    // The End and Nether heights lie far outside the area the fixture loads, so the five cells
    // around the fire are loaded first.
    ts.cmd("emerge 0," + std::to_string(r.y - 2) + ",0 0," + std::to_string(r.y + 2) + ",0");
    const Pos p{0, r.y, 0};
    set(p - Pos{0, 1, 0}, r.below);
    set(p, kFire);
    EXPECT_EQ(at(p), r.becomes);
    // Both outcomes need the 3 to 7 s timer; turning eternal must not lose it.
    expect_timer_between(world(), p, 3, 7);
    set(p, "air");
  }
}

TEST_F(VktFireTest, AFireInAClosedHoleDiesAtItsFirstTimer) {
  // The stone covers one below to four above the fire, y 4 to 9, and one cell to each side. That
  // is the whole spread box, so no air is left to move into.
  for (int x = -1; x <= 1; ++x)
    for (int y = 4; y <= 9; ++y)
      for (int z = -1; z <= 1; ++z) set({x, y, z}, "vkt_core:stone");
  set({0, 5, 0}, kFire);
  // Just past the longest first delay of 7 s, so the timer has run whatever delay was drawn.
  ts.step(7.5);
  EXPECT_EQ(at({0, 5, 0}), "air");
  EXPECT_FALSE(world().get_timer({0, 5, 0}).has_value());
}

TEST_F(VktFireTest, AFireWithNothingFlammableNearDiesOutAndSetsNoFire) {
  int alive = 0;
  for (int i = 0; i < 10; ++i) set({i * 3 - 14, 5, 8}, kFire);
  // With runs at most 7 s apart this gives each fire at least 21 of them, and the chance of
  // surviving all is (2/3)^21, about 0.02 percent.
  ts.step(150);
  for (int i = 0; i < 10; ++i) alive += at({i * 3 - 14, 5, 8}) == kFire;
  EXPECT_EQ(alive, 0) << "each timer run kills it with chance 1 in 3";
  // Searches the surroundings too, so a fire that moved instead of dying would be found.
  EXPECT_TRUE(world().find_nodes_in_area({-16, 0, 0}, {16, 10, 16}, {kFire}).positions.empty());
}

TEST_F(VktFireTest, TheSpreadStepReachesFourAboveAndOneBelow) {
  const Pos f{0, 5, 0};
  struct Row {
    Pos fuel;
    Pos lit;
  };
  // Every other cell of the box is filled, so the one air candidate is the lit cell.
  for (Row r : {Row{{0, 10, 0}, {0, 9, 0}}, Row{{1, 3, 1}, {1, 4, 1}}}) {
    // Rebuilt for each row, which also wipes out the fuel and fire of the row before.
    for (int x = -2; x <= 2; ++x)
      for (int y = 2; y <= 11; ++y)
        for (int z = -2; z <= 2; ++z) world().swap_node({x, y, z}, Node{"vkt_core:stone"});
    world().swap_node(f, Node{kFire});
    world().swap_node(r.lit, Node{"air"});
    world().swap_node(r.fuel, Node{"vkt_core:wood"});
    EXPECT_TRUE(fire().spread(f)) << pos_to_string(r.lit);
    EXPECT_EQ(at(r.lit), kFire);
  }
  // Five above is outside the box.
  world().swap_node({0, 9, 0}, Node{"vkt_core:stone"});
  // The one air cell is now at y 10, with wood touching it at y 11, so distance is the sole reason
  // to refuse.
  world().swap_node({0, 10, 0}, Node{"air"});
  world().swap_node({0, 11, 0}, Node{"vkt_core:wood"});
  // The fire lit by the second row becomes stone again; its wood at (1,3,1) stays but has no air
  // beside it.
  world().swap_node({1, 4, 1}, Node{"vkt_core:stone"});
  EXPECT_FALSE(fire().spread(f));
}

TEST_F(VktFireTest, EternalFireSpreadsAndNeverDies) {
  set({0, 4, 0}, "vkt_nether:netherrack");
  set({0, 5, 0}, kFire);
  // Without this the test could be watching an ordinary fire.
  ASSERT_EQ(at({0, 5, 0}), kEternalFire);
  set({2, 6, 0}, "vkt_core:wood");
  ts.step(120);
  EXPECT_EQ(at({0, 5, 0}), kEternalFire);
  // The first delay was at most 7 s, so a timer still present after 120 s must have been started
  // again by a run.
  EXPECT_TRUE(world().get_timer({0, 5, 0}).has_value());
}

TEST_F(VktFireTest, WaterHissesIntoFireAndLavaDoesNot) {
  for (const char* name : {kFire, kEternalFire}) {
    ts.events.clear();
    // The hook is called directly, with no liquid placed. It returns false for water and lava
    // alike, so the sound is what tells them apart.
    EXPECT_FALSE(ts.def(name).on_flood({0, 1, 0}, Node{name}, Node{"vkt_core:water_flowing"}));
    auto s = sounds("fire_extinguish_flame");
    ASSERT_EQ(s.size(), 1u) << name;
    EXPECT_EQ(s[0]["gain"], 0.25);
    EXPECT_EQ(s[0]["max_hear_distance"], 16);
    // Otherwise the water's hiss would still be in the log and fail the lava check.
    ts.events.clear();
    EXPECT_FALSE(ts.def(name).on_flood({0, 1, 0}, Node{name}, Node{"vkt_core:lava_flowing"}));
    EXPECT_TRUE(sounds("fire_extinguish_flame").empty()) << name;
  }
}
