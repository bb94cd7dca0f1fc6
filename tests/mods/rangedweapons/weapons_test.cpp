// Throwing and firing from the console: what a use spends, what it
// launches and how, the refusals, and the registrations.
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/craft/craft_registry.h"
#include "tests/mods/rangedweapons/ranged_fixture.h"

namespace vk::test {
namespace {

TEST_F(RangedTest, AThrowSpendsOneItemAndLaunchesUnderGravityAndDrag) {
  shooter("alice", {0, 0, 0}, "rangedweapons:steel_shuriken 3");
  ts.cmd("look alice 0.5 -0.2");
  ASSERT_TRUE(ts.cmd("use alice")["ok"].get<bool>());
  EXPECT_EQ(slot(1), "rangedweapons:steel_shuriken 2");
  ASSERT_EQ(of_type("rangedweapons:steelsr").size(), 1u);
  Entity& shot = *of_type("rangedweapons:steelsr")[0];
  const Vec3d d = player().look_dir();
  // No step has run since the use, so these are the launch values: 1.5 above the player's position
  // and 45 along the look direction.
  EXPECT_EQ(shot.pos(), (Vec3d{0, 1.5, 0}));
  EXPECT_NEAR(shot.velocity().distance(d * 45), 0, 1e-9);
  // Drag is a constant 3 against the horizontal part of the look direction; the vertical axis gets
  // only the gravity of 10.
  EXPECT_NEAR(shot.acceleration().distance({-3 * d.x, -10, -3 * d.z}), 0, 1e-9);
  // The shot is turned three quarters of a circle from the look: 0.5 + 1.571 + 3.142 is about
  // 5.212.
  EXPECT_NEAR(shot.yaw(), 0.5 + M_PI / 2 + M_PI, 1e-9);

  // The last item of a stack goes too; in creative play none is spent.
  ts.cmd("setstack alice main 1 rangedweapons:steel_shuriken");
  ts.cmd("use alice");
  EXPECT_EQ(slot(1), "");
  EXPECT_EQ(of_type("rangedweapons:steelsr").size(), 2u);
  ts.cmd("setting creative_mode true");
  ts.cmd("setstack alice main 1 rangedweapons:javelin");
  ts.cmd("use alice");
  EXPECT_EQ(slot(1), "rangedweapons:javelin");
  EXPECT_EQ(of_type("rangedweapons:javelin_entity").size(), 1u);
}

TEST_F(RangedTest, TwentyUsesInOneStepThrowTwentyCountsExact) {
  shooter("alice", {0, 0, 0}, "rangedweapons:wooden_shuriken 25");
  // All uses fall between two steps: 25 - 20 = 5 must be on the stack at once, and the step that
  // follows must neither spend more nor give any back.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(ts.cmd("use alice")["ok"].get<bool>());
  EXPECT_EQ(slot(1), "rangedweapons:wooden_shuriken 5");
  EXPECT_EQ(of_type("rangedweapons:woodsr").size(), 20u);
  ts.step(0.1);
  EXPECT_EQ(slot(1), "rangedweapons:wooden_shuriken 5");
}

TEST_F(RangedTest, ARangeZeroThrowAimedAtANodeThrowsAJavelinAimedNearIsRefused) {
  fill({0, 0, 2}, {0, 0, 2}, "default:stone");
  shooter("alice", {0, 0, 0}, "rangedweapons:stone_shuriken 2");
  ts.cmd("look alice 0 0.3");
  // Range 0 points at nothing, whatever the client names.
  ASSERT_TRUE(ts.cmd("use alice 0,0,2 -z")["ok"].get<bool>());
  EXPECT_EQ(slot(1), "rangedweapons:stone_shuriken");
  EXPECT_EQ(of_type("rangedweapons:stonesr").size(), 1u);
  EXPECT_EQ(ts.cmd("node 0,0,2")["name"], "default:stone");

  // The javelin reaches 5 nodes: a node 3 away is pointed at, nearer than 8, and nothing happens.
  fill({0, 1, 3}, {0, 1, 3}, "default:stone");
  ts.cmd("setstack alice main 1 rangedweapons:javelin 4");
  ts.cmd("look alice 0 0");
  // The command reports ok even though nothing is thrown, so the refusal shows only in the stack
  // of 4 and the missing entity.
  Json used = ts.cmd("use alice 0,1,3 -z");
  ASSERT_TRUE(used["ok"].get<bool>()) << used.dump();
  EXPECT_EQ(slot(1), "rangedweapons:javelin 4");
  EXPECT_TRUE(of_type("rangedweapons:javelin_entity").empty());
  EXPECT_EQ(ts.cmd("node 0,1,3")["name"], "default:stone");
  ts.cmd("use alice");
  EXPECT_EQ(slot(1), "rangedweapons:javelin 3");
}

TEST_F(RangedTest, AtABlockTheSturdyWeaponsDropAtTheLastFreePositionNothingInCreative) {
  // The wall is seven nodes deep, from z 6 to 12. At its stated speed of 30 the javelin covers up
  // to 3 nodes in a step of 0.1 s, so a thin wall could lie between two tested positions.
  fill({-3, 1, 6}, {3, 4, 12}, "default:stone");
  shooter("alice", {0, 0, 0}, "rangedweapons:javelin");
  ts.cmd("look alice 0 0");
  ts.cmd("use alice");
  ts.step(0.5);
  EXPECT_TRUE(of_type("rangedweapons:javelin_entity").empty());
  ASSERT_EQ(dropped(), std::vector<std::string>{"rangedweapons:javelin"});
  // The near face of the wall is at z 5.5, half a node before the first centre, so a smaller z
  // means that the item lies in the air in front of it.
  EXPECT_LT(of_type(kItemEntityName)[0]->pos().z, 5.5);

  // The first drop is cleared away, or the check for an empty list after the creative throw would
  // find it.
  discard(of_type(kItemEntityName)[0]);
  ts.cmd("setting creative_mode true");
  ts.cmd("setstack alice main 1 rangedweapons:diamond_shuriken");
  ts.cmd("use alice");
  ts.step(0.5);
  EXPECT_TRUE(of_type("rangedweapons:diamondsr").empty());
  EXPECT_TRUE(dropped().empty());
}

TEST_F(RangedTest, TheClayBrickIsRedefinedAsAThrowingStone) {
  const ItemDef& brick = ts.def("default:clay_brick");
  EXPECT_EQ(brick.description, "brick(ranged damage 5|afected by gravity|survives block hit|velocity 20)");
  EXPECT_EQ(brick.range, 0);
  EXPECT_EQ(brick.inventory_image, "default_clay_brick.png");
  EXPECT_EQ(brick.stack_max, 99);
  // Misspellings are the texts the players see.
  EXPECT_EQ(ts.def("rangedweapons:javelin").description,
            "javelin(ranged dammage 6|survives block hit|velocity 30|penetrates targets)");
  EXPECT_EQ(ts.def("rangedweapons:sawedoff").description,
            "sawedoff shotgun(ranged damage 5|pellets 7|uses shotgun shells to shoots)");
  EXPECT_NE(ts.def("rangedweapons:electrogun").description.find("contonously hurts"), std::string::npos);
  EXPECT_EQ(ts.def("rangedweapons:revolvershot").inventory_image, "rangedweapons_rifleshot.png");
  EXPECT_EQ(ts.def("rangedweapons:shell").stack_max, 500);
  EXPECT_EQ(ts.def("rangedweapons:spas12").inventory_image, "rangedweapons_spas12.png");
}

TEST_F(RangedTest, ASingleShotSpendsOneRoundAndFliesStraight) {
  shooter("alice", {0, 0, 0}, "rangedweapons:python");
  ts.cmd("setstack alice main 5 rangedweapons:375 2");
  ts.cmd("look alice 1 -0.4");
  ts.events.clear();
  ts.cmd("use alice");
  // A count of 1 is left out of the text, so the bare name means that one of the two rounds is
  // left.
  EXPECT_EQ(slot(5), "rangedweapons:375");
  EXPECT_EQ(slot(1), "rangedweapons:python");
  EXPECT_EQ(ts.api().settings().get_string("touchtarget", ""), "true");
  ASSERT_EQ(of_type("rangedweapons:pythonshot").size(), 1u);
  Entity& shot = *of_type("rangedweapons:pythonshot")[0];
  EXPECT_EQ(shot.pos(), (Vec3d{0, 1.6, 0}));
  EXPECT_NEAR(shot.velocity().distance(player().look_dir() * 90), 0, 1e-9);
  EXPECT_EQ(shot.acceleration(), (Vec3d{}));
  EXPECT_NEAR(shot.yaw(), 1 + M_PI / 2 + M_PI, 1e-9);
  bool travels = false;
  // The sound must be tied to the id of the shot and not to the player, so that it moves with the
  // shot.
  for (const Json& e : ts.events)
    if (e.value("event", "") == "sound" && e.value("name", "") == "handgun_shoot") travels = e["object"] == shot.id();
  EXPECT_TRUE(travels);

  // Creative play still needs one round and takes none; without one the empty sound plays on the player.
  ts.cmd("setting creative_mode true");
  ts.cmd("use alice");
  EXPECT_EQ(slot(5), "rangedweapons:375");
  ts.cmd("setstack alice main 5");
  ts.events.clear();
  ts.cmd("use alice");
  // Still two: the creative shot added the second, and the use without a round added none.
  EXPECT_EQ(of_type("rangedweapons:pythonshot").size(), 2u);
  bool empty = false;
  for (const Json& e : ts.events)
    if (e.value("event", "") == "sound" && e.value("name", "") == "rangedweapons_empty")
      empty = e["object"] == player().id();
  EXPECT_TRUE(empty);
}

TEST_F(RangedTest, AShotgunSpendsOneShellForABurstSpreadOnlyAlongZ) {
  shooter("alice", {0, 0, 0}, "rangedweapons:jackhammer");
  ts.cmd("setstack alice main 2 rangedweapons:shell 3");
  const double yaw = 0.7;
  ts.cmd("look alice " + std::to_string(yaw) + " 0");
  ts.cmd("use alice");
  EXPECT_EQ(slot(2), "rangedweapons:shell 2");
  std::vector<Entity*> pellets = of_type("rangedweapons:jackhammershot");
  ASSERT_EQ(pellets.size(), 9u);
  const Vec3d d = player().look_dir();
  // The factors follow the order of the ids: one pellet at 30, four rising by 3 to 42, then four
  // falling by 3 to 18. At yaw 0.7 d.z is about 0.765, so the z speeds run from about 13.8 to
  // 32.1, while x and y stay at 30 times the look.
  const double factors[] = {30, 33, 36, 39, 42, 27, 24, 21, 18};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(pellets[i]->velocity().x, 30 * d.x, 1e-9);
    EXPECT_NEAR(pellets[i]->velocity().y, 30 * d.y, 1e-9);
    EXPECT_NEAR(pellets[i]->velocity().z, factors[i] * d.z, 1e-9);
  }
  // Along the x axis every pellet takes one path at one speed.
  ts.cmd("look alice " + std::to_string(-M_PI / 2) + " 0");
  ts.cmd("use alice");
  pellets = of_type("rangedweapons:jackhammershot");
  ASSERT_EQ(pellets.size(), 18u);
  // Elements 9 to 17 are the second burst, as the list is sorted by id and the first nine are
  // still there. The tolerance is wider here because to_string writes the yaw with six decimals:
  // an error of about 0.0000003 times 42 leaves some 0.000014 along z.
  for (size_t i = 9; i < 18; ++i) EXPECT_NEAR(pellets[i]->velocity().distance({30, 0, 0}), 0, 1e-4);
}

TEST_F(RangedTest, SeveralPelletsOfABurstHitOneTarget) {
  shooter("alice", {0, 0, 0}, "rangedweapons:boomstick");
  ts.cmd("setstack alice main 2 rangedweapons:shell");
  ts.cmd("look alice 0 0");
  ObjectPtr mob = add("test:mob", {0, 1.6, 4});
  ts.cmd("use alice");
  // The pellets arm after 0.11 s, so it takes the second step of 0.1 s before they can punch.
  ts.step(0.2);
  EXPECT_GT(punches.size(), 1u);
  // Each pellet counts in full, however many hit: three punches would leave 988.
  EXPECT_EQ(mob->hp(), 1000 - 4 * int(punches.size()));
}

TEST_F(RangedTest, NoShotOutlivesItsFlight) {
  // Into open sky above the generated map, and straight down into the void.
  shooter("alice", {0, 0, 0}, "rangedweapons:laser");
  ts.cmd("setstack alice main 2 rangedweapons:energycharge 5");
  ts.cmd("setstack alice main 3 rangedweapons:awp");
  ts.cmd("setstack alice main 4 rangedweapons:10mm 5");
  ts.cmd("look alice 0 -1.5707");
  ts.cmd("use alice");
  ts.cmd("look alice 0 1.5707");
  ts.cmd("use alice");
  ts.cmd("wield alice 3");
  ts.cmd("use alice");
  // Counted before the step, so that the empty list after it shows that the shots were removed and
  // not that none were fired.
  EXPECT_EQ(of_type("rangedweapons:lasershot").size(), 2u);
  ts.step(3);
  EXPECT_TRUE(of_type("rangedweapons:lasershot").empty());
  EXPECT_TRUE(of_type("rangedweapons:awpshot").empty());

  // Past the world limit.
  ts.cmd("emerge 30976,0,0 30999,15,15");
  ts.cmd("pos alice 30990,0,8");
  ts.cmd("look alice " + std::to_string(-M_PI / 2) + " 0");
  ts.cmd("wield alice 1");
  ts.cmd("use alice");
  ts.step(2);
  EXPECT_TRUE(of_type("rangedweapons:lasershot").empty());

  // None is stored with its map block.
  ObjectPtr shot = add("rangedweapons:lasershot", {8, 8, 8});
  ASSERT_TRUE(ts.cmd("unload 8,8,8")["ok"].get<bool>());
  // The handle keeps the object alive after the unload, so its removed flag can still be read.
  // Loading the same block again then has to bring nothing back.
  EXPECT_TRUE(shot->removed());
  ts.cmd("emerge 0,0,0 15,15,15");
  EXPECT_TRUE(of_type("rangedweapons:lasershot").empty());
}

TEST_F(RangedTest, RecipesTheTaurusWinsTheSharedGrid) {
  CraftGrid grid;
  grid.items = {ItemStack(), ItemStack("default:steel_ingot"), ItemStack("default:steel_ingot"),
                ItemStack(), ItemStack("default:mese_crystal"), ItemStack("default:tree"),
                ItemStack(), ItemStack(), ItemStack("dye:black")};
  EXPECT_EQ(ts.api().crafts().craft(grid).item.name(), "rangedweapons:taurus");
  CraftGrid ring;
  ring.items = {ItemStack(), ItemStack("default:wood"), ItemStack(), ItemStack("default:wood"), ItemStack(),
                ItemStack("default:wood"), ItemStack(), ItemStack("default:wood"), ItemStack()};
  // Compared as text because that includes the count: one craft of four wood, one at the middle of
  // each side, gives 32.
  EXPECT_EQ(ts.api().crafts().craft(ring).item.to_string(), "rangedweapons:wooden_shuriken 32");
}

} // namespace
} // namespace vk::test
