// Concrete powder placed into water, hardened by its rule, and falling.
#include "colorblocks_fixture.h"

#include "engine/map/node_rules.h"

using namespace vk;

namespace {

using Colorblocks = test::ColorblocksTest;

// Hands creative_mode to the base constructor. The suite is separate because a setting given there
// applies to the whole fixture.
class CreativeColorblocks : public test::ColorblocksTest {
protected:
  CreativeColorblocks() : ColorblocksTest({{"creative_mode", "true"}}) {}
};

const std::string kPowder = "vkt_colorblocks:concrete_powder_red", kConcrete = "vkt_colorblocks:concrete_red";

TEST_F(Colorblocks, PowderPlacedIntoWaterIsConcreteAndTheHandKeepsThePowder) {
  set({0, 0, 0}, "vkt_core:stone");
  set({0, 1, 0}, "vkt_core:water_source");
  // The click points at the stone while the new node goes into the water cell above it. The
  // returned stack is the hand afterwards: one powder fewer, though what was placed is concrete.
  EXPECT_EQ(place(kPowder + " 5", {0, 0, 0}, {0, 1, 0}).to_string(), kPowder + " 4");
  EXPECT_EQ(at({0, 1, 0}), kConcrete);
  // Against a dry cell it is placed as powder.
  set({2, 0, 0}, "vkt_core:stone");
  EXPECT_EQ(place(kPowder + " 5", {2, 0, 0}, {2, 1, 0}).to_string(), kPowder + " 4");
  EXPECT_EQ(at({2, 1, 0}), kPowder);
  // The last powder of a stack leaves an empty hand and one concrete.
  set({4, 0, 0}, "vkt_core:stone");
  set({4, 1, 0}, "vkt_core:water_source");
  EXPECT_TRUE(place(kPowder, {4, 0, 0}, {4, 1, 0}).empty());
  EXPECT_EQ(at({4, 1, 0}), kConcrete);
  // Two of the three placements met water, so the whole box must hold two concrete nodes; a third
  // would mean the dry one had turned as well.
  EXPECT_EQ(ts.cmd("find -8,-8,-8 8,8,8 " + kConcrete)["positions"].size(), 2u);
}

TEST_F(Colorblocks, ARightClickableNodeTakesTheClick) {
  set({0, 0, 0}, "default:chest");
  place(kPowder + " 5", {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "air");
  EXPECT_EQ(player->wielded_item().to_string(), kPowder + " 5");
  EXPECT_EQ(ts.def(kPowder).on_place(ItemStack(kPowder, 2), player.get(), PointedThing::nothing()).count(), 2);
}

TEST_F(CreativeColorblocks, CreativePlacementKeepsTheStackAndItsName) {
  set({0, 0, 0}, "vkt_core:stone");
  set({0, 1, 0}, "vkt_core:water_source");
  EXPECT_EQ(place(kPowder + " 5", {0, 0, 0}, {0, 1, 0}).to_string(), kPowder + " 5");
  EXPECT_EQ(at({0, 1, 0}), kConcrete);
}

TEST_F(Colorblocks, TheRuleHardensPowderBesideWaterKeepingItsParameters) {
  const PeriodicRule* rule = nullptr;
  // The rule is looked up by its label, since the test needs the rule object to read its fields
  // and later to call its action directly.
  for (const PeriodicRule* r : world().node_rules().periodic_rules())
    if (r->label == "Concrete powder hardening") rule = r;
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->nodenames, std::vector<std::string>{"group:concrete_powder"});
  EXPECT_EQ(rule->neighbors, std::vector<std::string>{"group:water"});
  EXPECT_DOUBLE_EQ(rule->interval, 1);
  EXPECT_EQ(rule->chance, 1);

  set({0, 0, 0}, "vkt_core:stone");
  set({1, 0, 0}, "vkt_core:stone");
  set({0, 1, 0}, kPowder, 7);
  set({1, 1, 0}, "vkt_colorblocks:concrete_powder_lime", 2);
  set({-1, 0, 0}, "vkt_core:stone");
  set({-1, 1, 0}, "default:lava_source");
  set({5, 0, 5}, "vkt_core:stone");
  set({5, 1, 5}, "vkt_colorblocks:concrete_powder_blue");
  set({0, 2, 0}, "default:water_source"); // base water is water too
  // One step of 1.5 passes the rule's interval of 1, and with chance 1 a single firing is enough.
  ts.step(1.5);
  EXPECT_EQ(at({0, 1, 0}), kConcrete);
  // The red powder started with 7 and the lime one with 2, so neither a reset to 0 nor one fixed
  // value would pass both checks.
  EXPECT_EQ(world().get_node({0, 1, 0}).param2, 7);
  // A neighbour of the water, diagonally.
  EXPECT_EQ(at({1, 1, 0}), "vkt_colorblocks:concrete_lime");
  EXPECT_EQ(world().get_node({1, 1, 0}).param2, 2);
  EXPECT_EQ(at({5, 1, 5}), "vkt_colorblocks:concrete_powder_blue");

  // Lava does not harden it.
  set({10, 0, 0}, "vkt_core:stone");
  set({10, 1, 0}, kPowder);
  set({11, 1, 0}, "vkt_core:lava_source");
  ts.step(3);
  EXPECT_EQ(at({10, 1, 0}), kPowder);
  // Run by hand on a node without the field, the action does nothing.
  set({12, 0, 0}, "vkt_core:stone");
  // Calling the action directly skips the rule's filters on name and neighbours, so the action
  // itself has to cope with stone.
  rule->action({12, 0, 0}, world().get_node({12, 0, 0}));
  EXPECT_EQ(at({12, 0, 0}), "vkt_core:stone");
}

TEST_F(Colorblocks, PowderFallingIntoADryPitLandsAsPowderAndHardensWhenWaterFlowsIn) {
  // A dry floor four nodes down for the powder to fall onto.
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z) set({x, -4, z}, "vkt_core:stone");
  set({0, 2, 0}, kPowder);
  // The powder hangs over empty cells and this check starts its fall: from y 2 down to y -3, on
  // top of the floor at y -4.
  world().check_for_falling({0, 2, 0});
  ts.step(5);
  EXPECT_EQ(at({0, -3, 0}), kPowder);
  EXPECT_EQ(at({0, 2, 0}), "air");
  // Gives the hardening rule, with its interval of 1, further firings while no water is near.
  ts.step(2);
  EXPECT_EQ(at({0, -3, 0}), kPowder) << "dry, it stays powder";
  // Water poured two cells away flows beside the powder.
  set({2, -3, 0}, "vkt_core:water_source");
  ts.step(5);
  EXPECT_EQ(at({0, -3, 0}), kConcrete);
}

TEST_F(Colorblocks, GlazedTerracottaFacesThePlacerAndTurnsOnlyUpright) {
  const std::string glazed = "vkt_colorblocks:glazed_terracotta_cyan";
  std::set<int> facings;
  const double yaws[] = {0, 1.5708, 3.1416, 4.7124};
  for (int i = 0; i < 4; ++i) {
    const Pos floor{i * 2, 0, 0};
    set(floor, "vkt_core:stone");
    // The player keeps the same offset from each floor, so relative to the block only the yaw
    // changes between rounds.
    player->set_pos(to_real(floor) + Vec3d{0, 1, 2});
    player->set_look(yaws[i], 0);
    player->set_wielded_item(ItemStack(glazed));
    ts.api().actions().place(*player, PointedThing::node(floor, floor + Pos{0, 1, 0}));
    ASSERT_EQ(at(floor + Pos{0, 1, 0}), glazed);
    facings.insert(world().get_node(floor + Pos{0, 1, 0}).param2);
  }
  // Four yaws must give four different facings within 0 to 3; which yaw gives which is left open.
  EXPECT_EQ(facings, (std::set<int>{0, 1, 2, 3}));

  const Pos p{0, 1, 0};
  const ItemDef& def = ts.def(glazed);
  set(p, glazed, 1);
  // Only 0 to 3 stand upright, so 5 is refused: the handler returns false and the node keeps its
  // 1.
  EXPECT_FALSE(def.on_rotate(p, world().get_node(p), player.get(), 5));
  EXPECT_EQ(world().get_node(p).param2, 1);
  EXPECT_TRUE(def.on_rotate(p, world().get_node(p), player.get(), 2));
  EXPECT_EQ(world().get_node(p).param2, 2);
  // The screwdriver turns it a quarter.
  player->set_wielded_item(ItemStack("screwdriver:screwdriver"));
  player->set_pos({0, 1, 3});
  ts.api().actions().use(*player, PointedThing::node(p, p + Pos{0, 0, 1}));
  EXPECT_NE(world().get_node(p).param2, 2);
  EXPECT_LE(world().get_node(p).param2, 3);
  // On protected ground the turn is refused.
  world().set_protection_handler([](const Pos&, const std::string&) { return true; });
  const uint8_t before = world().get_node(p).param2;
  // The wanted facing is another upright one, for example 0 after 3, so only the protection can
  // cause the refusal.
  EXPECT_FALSE(def.on_rotate(p, world().get_node(p), player.get(), uint8_t((before + 1) % 4)));
  EXPECT_EQ(world().get_node(p).param2, before);
}

} // namespace
