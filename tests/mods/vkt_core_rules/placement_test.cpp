// Where cactus, sugar cane, ladders and vines may be placed, and what
// becomes of them when their support goes.
#include "rules_fixture.h"

using namespace vk;

namespace {

constexpr Pos kUp{0, 1, 0};
constexpr uint8_t kWallPlusX = 2; // hangs on the node at x + 1

class Placement : public test::RulesTest {
protected:
  Placement() : player(join({0, 1, 0})) {}

  // The player places one item of `item` at the face of `under` that looks at `above`.
  PlaceOutcome place(const std::string& item, const Pos& under, const Pos& above) {
    // The stack is renewed to 5 for every attempt, so a count of 4 afterwards always means that
    // this attempt used one item, whatever earlier ones did.
    player.set_wielded_item(ItemStack(item, 5));
    return ts.api().actions().place(player, PointedThing::node(under, above));
  }
  // Whether one item was used and the node went where the placement puts it.
  bool placed(const std::string& item, const Pos& under, const Pos& above) {
    // The target has to be worked out before placing, since placing may replace the pointed node.
    // A buildable-to node gives up its own cell; otherwise, and also for a name without a
    // definition, the node goes to `above`.
    const ItemDef* pointed = items().find(name_at(under));
    const Pos target = pointed && pointed->buildable_to ? under : above;
    PlaceOutcome out = place(item, under, above);
    // Both conditions must hold. False therefore covers a refusal, a node placed without using an
    // item and an item used without a node; tests that need to tell these apart also look at the
    // cells.
    return out.stack.count() == 4 && name_at(target) == item;
  }
  void sneak(bool on) {
    // Works on a copy of the current controls, so that the other controls keep their state.
    PlayerControls c = player.controls();
    c.sneak = on;
    player.set_controls(c);
  }

  Player& player;
};

TEST_F(Placement, CactusStandsOnSandOfEitherFamilyOrOnCactus) {
  struct Case {
    const char* below;
    bool allowed;
  } cases[] = {{"default:sand", true},  {"default:desert_sand", true}, {"vkt_core:sand", true},
               {"vkt_core:redsand", true}, {"vkt_core:cactus", true},  {"vkt_core:dirt", false},
               {"vkt_core:stone", false}};
  int z = -3;
  // The seven soils lie side by side at z -3 to 3, each on sand of its own. For the cactus case
  // this makes a valid column of sand, cactus and the newly placed cactus.
  for (const Case& c : cases) {
    const Pos soil{2, 0, z++};
    set(soil - kUp, "vkt_core:sand"); // so that a cactus below stands as well
    set(soil, c.below);
    EXPECT_EQ(placed("vkt_core:cactus", soil, soil + kUp), c.allowed) << c.below;
  }
}

// Placing is stricter than growing: only the four cells beside the soil count. Water diagonal to
// the soil or under it is refused here.
TEST_F(Placement, SugarCaneNeedsWaterOrFrostedIceBesideItsSoil) {
  struct Case {
    const char* what;
    const char* soil;
    const char* wet;
    Pos wet_at; // from the soil
    bool allowed;
  } cases[] = {
      {"water beside sand", "vkt_core:sand", "vkt_core:water_source", {0, 0, 1}, true},
      {"base water beside dirt", "vkt_core:dirt", "default:water_source", {-1, 0, 0}, true},
      {"frosted ice beside a grass block", "vkt_core:dirt_with_grass", "vkt_core:frosted_ice_0", {1, 0, 0}, true},
      {"water two nodes away", "vkt_core:sand", "vkt_core:water_source", {2, 0, 0}, false},
      {"water diagonal to the soil", "vkt_core:sand", "vkt_core:water_source", {1, 0, 1}, false},
      {"water under the soil", "vkt_core:sand", "vkt_core:water_source", {0, -1, 0}, false},
      {"water beside stone", "vkt_core:stone", "vkt_core:water_source", {0, 0, 1}, false},
  };
  int x = -15;
  // Soils are 5 apart and water lies at most 2 from its own, so no case borrows the water of
  // another.
  for (const Case& c : cases) {
    const Pos soil{x, 0, 2};
    x += 5;
    set(soil, c.soil);
    set(soil + c.wet_at, c.wet);
    // The soils run from x -15 to 15, so the player is moved along and stands one node up and two
    // nodes back in z from each.
    player.set_pos(to_real(soil + Pos{0, 1, -2}));
    EXPECT_EQ(placed("vkt_core:reeds", soil, soil + kUp), c.allowed) << c.what;
  }
  // On another cane whatever lies below it.
  set({0, 0, -2}, "vkt_core:stone");
  set({0, 1, -2}, "vkt_core:reeds");
  player.set_pos({0, 1, 0});
  // The lower cane stands on stone with no water set beside it, where a first cane would be
  // refused. Only the cane underneath can make this succeed.
  EXPECT_TRUE(placed("vkt_core:reeds", {0, 1, -2}, {0, 2, -2}));
}

TEST_F(Placement, SugarCaneAimedAtAPlantIsTestedAtThePlantsOwnCell) {
  // A dead bush is buildable-to: the cane takes its cell, on wet sand.
  set({2, 0, 0}, "vkt_core:sand");
  set({2, 0, 1}, "vkt_core:water_source");
  set({2, 1, 0}, "vkt_core:deadbush");
  // The pointed bush is buildable-to, so `placed` looks for the cane at the bush's cell. The cell
  // at {1, 1, 0}, where it would go beside a solid node, has to stay air.
  EXPECT_TRUE(placed("vkt_core:reeds", {2, 1, 0}, {1, 1, 0}));
  EXPECT_EQ(name_at({1, 1, 0}), "air");
  // The same bush on dry sand keeps its cell.
  set({-2, 0, 0}, "vkt_core:sand");
  set({-2, 1, 0}, "vkt_core:deadbush");
  EXPECT_FALSE(placed("vkt_core:reeds", {-2, 1, 0}, {-1, 1, 0}));
  EXPECT_EQ(name_at({-2, 1, 0}), "vkt_core:deadbush");
}

TEST_F(Placement, LadderRefusesItsExcludedSupportsAndTopFaces) {
  struct Case {
    const char* support;
    bool allowed;
  } cases[] = {{"vkt_core:stone", true},        {"stand_in:post", true},          {"default:glass", true},
               {"vkt_core:glass", false},       {"default:leaves", false},        {"stand_in:slab", false},
               {"vkt_core:ice", false},         {"vkt_nether:glowstone", false},  {"vkt_ocean:sea_lantern", false}};
  int z = -4;
  // The supports stand at x 2 and z -4 to 4, and each ladder goes to the side facing x 1. The
  // first row leaves a ladder at {1, 1, -4}, which the last check of this test reads again.
  for (const Case& c : cases) {
    const Pos support{2, 1, z++};
    set(support, c.support);
    EXPECT_EQ(placed("vkt_core:ladder", support, support - Pos{1, 0, 0}), c.allowed) << c.support;
  }
  // Against another ladder, and on top of a block.
  set({-2, 1, 0}, "vkt_core:ladder", 3);
  // The ladder at x -2 is itself the pointed node here, so this tests a ladder as support, not the
  // block behind it.
  EXPECT_FALSE(placed("vkt_core:ladder", {-2, 1, 0}, {-1, 1, 0}));
  set({0, 0, 2}, "vkt_core:stone");
  EXPECT_FALSE(placed("vkt_core:ladder", {0, 0, 2}, {0, 1, 2}));
  // A placed ladder hangs on the side it was placed against.
  EXPECT_EQ(world().get_node({1, 1, -4}).param2, kWallPlusX);
}

TEST_F(Placement, LadderOpensAChestUnlessThePlayerSneaks) {
  set({2, 1, 0}, "stand_in:chest");
  // `place` is used directly because the stack that comes back matters: its name shows that the
  // chest answered the click instead of the ladder being placed.
  PlaceOutcome out = place("vkt_core:ladder", {2, 1, 0}, {1, 1, 0});
  EXPECT_EQ(out.stack.name(), "stand_in:opened");
  EXPECT_EQ(name_at({1, 1, 0}), "air");
  sneak(true);
  // Same chest and same face as before, so the sneak control alone makes the difference.
  EXPECT_TRUE(placed("vkt_core:ladder", {2, 1, 0}, {1, 1, 0}));
}

TEST_F(Placement, PlaceSoundPlaysOnlyWhenANodeWasPlaced) {
  const std::string sound = items().find("vkt_core:ladder")->sound.place.name;
  ASSERT_FALSE(sound.empty());
  set({2, 1, 0}, "vkt_core:stone");
  set({2, 1, 1}, "vkt_core:stone");
  // Only the cell {1, 1, 1} is protected. The two attempts differ just in z: the first is refused
  // by protection, though its stone support is fine, and the second goes through.
  world().set_protection_handler([](const Pos& p, const std::string&) { return p == Pos{1, 1, 1}; });
  // Cleared after the scene is built, so the empty list below speaks for the refused placement
  // alone.
  ts.events.clear();
  EXPECT_FALSE(placed("vkt_core:ladder", {2, 1, 1}, {1, 1, 1}));
  EXPECT_TRUE(events_of("sound").empty());
  EXPECT_TRUE(placed("vkt_core:ladder", {2, 1, 0}, {1, 1, 0}));
  auto sounds = events_of("sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0]["name"], sound);
  EXPECT_EQ(sounds[0]["gain"], 1.0);
}

TEST_F(Placement, VinesGoOnlyOnTheSidesOfFullWalkableCubes) {
  // Glass carries a vine although `vkt_core:glass` refuses a ladder, and the post does the
  // reverse. The two items follow separate support rules, so a change to one should not be carried
  // over to the other.
  struct Case {
    const char* support;
    bool allowed;
  } cases[] = {{"vkt_core:stone", true}, {"vkt_core:glass", true}, {"stand_in:post", false},
               {"stand_in:slab", false}, {"vkt_core:ladder", false}};
  int z = -2;
  for (const Case& c : cases) {
    const Pos support{2, 1, z++};
    set(support, c.support);
    EXPECT_EQ(placed("vkt_core:vine", support, support - Pos{1, 0, 0}), c.allowed) << c.support;
  }
  set({0, 0, 2}, "vkt_core:stone");
  EXPECT_FALSE(placed("vkt_core:vine", {0, 0, 2}, {0, 1, 2}));
  set({-2, 1, 0}, "stand_in:chest");
  EXPECT_EQ(place("vkt_core:vine", {-2, 1, 0}, {-1, 1, 0}).stack.name(), "stand_in:opened");
}

TEST_F(Placement, LaddersAndVinesRefuseToRotate) {
  for (const char* name : {"vkt_core:ladder", "vkt_core:vine"}) {
    const ItemDef* def = items().find(name);
    // Checks the definition and its callback first, since the next line calls the callback
    // directly.
    ASSERT_TRUE(def && def->on_rotate) << name;
    EXPECT_FALSE(def->on_rotate({0, 0, 0}, Node{name, 0, 2}, &player, 3)) << name;
  }
}

TEST_F(Placement, CactusAndLadderDropWhenTheirSupportGoes) {
  set({2, 0, 0}, "vkt_core:sand");
  for (int y = 1; y <= 3; ++y) set({2, y, 0}, "vkt_core:cactus");
  set({-2, 1, 0}, "vkt_core:stone");
  // The ladder is placed by the player rather than set, so it gets the orientation that ties it to
  // this stone. Set with the default param2 it might not count as hanging there.
  ASSERT_TRUE(placed("vkt_core:ladder", {-2, 1, 0}, {-1, 1, 0}));
  Actions& actions = ts.api().actions();
  // No digger is given, so there is no inventory for the drops to go to and they can be looked for
  // in the world.
  ASSERT_TRUE(actions.node_dig({2, 0, 0}, world().get_node({2, 0, 0}), nullptr));
  ASSERT_TRUE(actions.node_dig({-2, 1, 0}, world().get_node({-2, 1, 0}), nullptr));
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(name_at({2, y, 0}), "air") << y;
    // Digging only the sand must bring down all three cacti, each leaving one item in its own
    // cell. A single pile at the bottom would fail this check.
    EXPECT_EQ(items_near({2, y, 0}, 0.5), std::vector<std::string>{"vkt_core:cactus"}) << y;
  }
  EXPECT_EQ(name_at({-1, 1, 0}), "air");
  EXPECT_EQ(items_near({-1, 1, 0}, 0.5), std::vector<std::string>{"vkt_core:ladder"});
}

TEST_F(Placement, SugarCaneAndVinesFallWhenTheirSupportGoes) {
  set({2, 0, 0}, "vkt_core:dirt");
  set({2, 0, 1}, "vkt_core:water_source");
  for (int y = 1; y <= 3; ++y) set({2, y, 0}, "vkt_core:reeds");
  ASSERT_TRUE(ts.api().actions().node_dig({2, 0, 0}, world().get_node({2, 0, 0}), nullptr));
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(name_at({2, y, 0}), "air") << y;
    EXPECT_EQ(items_near({2, y, 0}, 0.5), std::vector<std::string>{"vkt_core:reeds"}) << y;
  }

  set({-2, 1, 0}, "vkt_core:stone");
  ASSERT_TRUE(placed("vkt_core:vine", {-2, 1, 0}, {-3, 1, 0}));
  // The stone is removed without a dig, and the vine is then taken by firing its decay rule at its
  // own cell. The canes above needed no such firing, as digging their soil was enough.
  world().remove_node({-2, 1, 0});
  fire("Vines decay", {-3, 1, 0});
  EXPECT_EQ(name_at({-3, 1, 0}), "air");
  EXPECT_TRUE(items_near({-3, 1, 0}).empty()); // vines drop nothing without shears
}

} // namespace
