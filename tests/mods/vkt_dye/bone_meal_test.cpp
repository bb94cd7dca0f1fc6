// Bone meal on each kind of node it acts on, with the generator scripted at
// the draw boundaries.
#include "bone_meal_fixture.h"

#include "engine/core/clock.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"

using namespace vk;

namespace {

using BoneMeal = test::BoneMealTest;
using test::Draw;

// Creative mode is passed down through the constructor, because the fixture takes its settings
// there.
class CreativeBoneMeal : public test::BoneMealTest {
public:
  CreativeBoneMeal() : BoneMealTest({{"creative_mode", "true"}}) {}
};

// One column of cells: the ground, the plant on it and the cell over that. Clicking the plant's
// top face is therefore the pair kPlant, kAbovePlant.
const Pos kSoil{0, 0, 0}, kPlant{0, 1, 0}, kAbovePlant{0, 2, 0};

// One draw from 1 to 100 decides: 45 is the highest that uses the meal and 46 the lowest that does
// not. A stack of 10 that comes back as 9 means one was used.
TEST_F(BoneMeal, SaplingsUseOneOnlyAtFortyFiveOrLessAndOnlyWhenExtended) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_core:dirt");
  struct Case {
    const char* sapling;
    int draw;
    bool used;
  };
  const Case cases[] = {
      {"vkt_core:sapling", 45, true}, {"vkt_core:sapling", 1, true}, {"vkt_core:sapling", 46, false},
      {"vkt_core:birchsapling", 45, true}, {"default:sapling", 45, false}, {"default:sapling", 1, false},
  };
  for (const Case& c : cases) {
    set(kPlant, c.sapling);
    // Must come right before the click: it leaves the generator at a seed whose next draw is the
    // wanted value, and a draw made in between would shift the sequence.
    script({{1, 100, c.draw}});
    EXPECT_EQ(meal(sam, kPlant, kAbovePlant).count(), c.used ? 9 : 10) << c.sapling << " at " << c.draw;
  }
  // The base sapling never takes any, whatever the generator gives.
  set(kPlant, "default:sapling");
  // If the rule for extended saplings applied here, 50 misses in a row at 55 percent each would be
  // practically impossible, so this catches it without scripting draws.
  ts.api().random().seed(99);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(meal(sam, kPlant, kAbovePlant).count(), 10);
}

TEST_F(BoneMeal, CropsGrowTwoToFiveStagesInTheDarkAndNeverBeyondMaturity) {
  ts.engine().clock.set_time_of_day(0); // midnight: growth rules would refuse
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_farming:soil");
  const auto& wheat = farming->plant("plant_wheat")->names;
  const auto& carrot = farming->plant("plant_carrot")->names;
  struct Case {
    std::string stage;
    // The value scripted for the draw from 2 to 5, which is how many stages the crop should
    // advance.
    int stages;
    std::string after;
  };
  // The names lists hold the growing stages without the mature plant. Two stages from wheat[0]
  // give wheat[2], while two from the last entry would overshoot and stop at the mature node.
  const Case cases[] = {
      {wheat[0], 2, wheat[2]},
      {wheat[0], 5, wheat[5]},
      {wheat.back(), 2, "vkt_farming:wheat"},
      {wheat.back(), 5, "vkt_farming:wheat"},
      {wheat[wheat.size() - 2], 5, "vkt_farming:wheat"},
      {carrot[0], 3, carrot[3]},
      {farming->plant("plant_potato")->names[0], 4, farming->plant("plant_potato")->names[4]},
  };
  for (const Case& c : cases) {
    set(kPlant, c.stage, 3);
    script({{2, 5, c.stages}});
    EXPECT_EQ(meal(sam, kPlant, kAbovePlant).count(), 9) << c.stage;
    EXPECT_EQ(name_at(kPlant), c.after) << c.stage << " by " << c.stages;
    // Planted with param2 3, which growing has to carry over to the new stage's node.
    EXPECT_EQ(world().get_node(kPlant).param2, 3) << c.stage;
  }
  // Names that contain a crop's part but are no growth stage use nothing.
  for (const char* other : {"vkt_farming:wheat", "vkt_farming:pumpkin_face", "vkt_farming:melontige_linked_r"}) {
    set(kPlant, other);
    // No draw is scripted, as the result must not depend on one.
    EXPECT_EQ(meal(sam, kPlant, kAbovePlant).count(), 10) << other;
    EXPECT_EQ(name_at(kPlant), other);
  }
}

TEST_F(BoneMeal, BeetrootGrowsOneStageAtSeventyFiveOrLess) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_farming:soil");
  const auto& beet = farming->plant("plant_beetroot")->names;
  set(kPlant, beet[0]);
  // The miss comes first because it leaves the crop at its first stage, so the hit at 75 starts
  // from the same node. The second stage, not a later one, shows that beetroot does not use the 2
  // to 5 stage draw of the other crops.
  script({{1, 100, 76}});
  EXPECT_EQ(meal(sam, kPlant, kAbovePlant).count(), 10);
  EXPECT_EQ(name_at(kPlant), beet[0]);
  script({{1, 100, 75}});
  EXPECT_EQ(meal(sam, kPlant, kAbovePlant).count(), 9);
  EXPECT_EQ(name_at(kPlant), beet[1]);
}

TEST_F(BoneMeal, CocoaPodsRipenOneStageAndTheMatureOneTakesNone) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_core:jungletree");
  const Pos pod{1, 0, 0};
  set(pod, "vkt_cocoas:cocoa_1", 3);
  // Nothing is scripted: an immature pod ripens on each click, with no chance involved.
  EXPECT_EQ(meal(sam, pod, pod + Pos{0, 1, 0}).count(), 9);
  EXPECT_EQ(name_at(pod), "vkt_cocoas:cocoa_2");
  EXPECT_EQ(meal(sam, pod, pod + Pos{0, 1, 0}).count(), 9);
  EXPECT_EQ(name_at(pod), "vkt_cocoas:cocoa_3");
  EXPECT_EQ(world().get_node(pod).param2, 3);
  EXPECT_EQ(meal(sam, pod, pod + Pos{0, 1, 0}).count(), 10);
  EXPECT_EQ(name_at(pod), "vkt_cocoas:cocoa_3");
}

// Grass blocks: one qualifying cell at a time, the generator at each boundary.
TEST_F(BoneMeal, AGrassCellGrowsNothingTallGrassOrAFlower) {
  // The first draw decides whether the cell grows at all (up to 90), the second picks tall grass
  // (up to 90) or a flower, and the third is the flower's index. That index runs from 0 to 8 on
  // green grass but only 0 to 1 on dry grass. Just one cell has grass below it, so the scripted
  // draws all belong to that cell.
  Player& sam = join({0, 1, 3});
  struct Case {
    const char* floor;
    std::vector<Draw> draws;
    const char* grows;
    int param2;
  };
  // For example, 90, 91, 0 on green grass passes the first test, fails the tall grass one and
  // takes flower 0, the dandelion. A lone 91 ends after one draw with the cell still air, yet the
  // meal is used.
  const Case cases[] = {
      {"vkt_core:dirt_with_grass", {{1, 100, 91}}, "air", 0},
      {"vkt_core:dirt_with_grass", {{1, 100, 90}, {1, 100, 90}}, "vkt_flowers:tallgrass", 0},
      {"vkt_core:dirt_with_dry_grass", {{1, 100, 1}, {1, 100, 1}}, "vkt_flowers:tallgrass", 1},
      {"vkt_core:dirt_with_grass", {{1, 100, 90}, {1, 100, 91}, {0, 8, 0}}, "vkt_flowers:dandelion", 0},
      {"vkt_core:dirt_with_grass", {{1, 100, 90}, {1, 100, 100}, {0, 8, 8}}, "vkt_flowers:azure_bluet", 0},
      {"vkt_core:dirt_with_grass", {{1, 100, 1}, {1, 100, 91}, {0, 8, 3}}, "vkt_flowers:oxeye_daisy", 0},
      {"vkt_core:dirt_with_dry_grass", {{1, 100, 90}, {1, 100, 91}, {0, 1, 1}}, "vkt_flowers:poppy", 0},
      {"vkt_core:dirt_with_dry_grass", {{1, 100, 90}, {1, 100, 91}, {0, 1, 0}}, "vkt_flowers:dandelion", 0},
  };
  for (const Case& c : cases) {
    set(kSoil, c.floor);
    set(kPlant, "air");
    script(c.draws);
    // One meal is used per click whatever grows, including nothing.
    EXPECT_EQ(meal(sam, kSoil, kPlant).count(), 9) << c.floor;
    EXPECT_EQ(name_at(kPlant), c.grows) << c.floor << " after " << c.draws.size() << " draws";
    EXPECT_EQ(world().get_node(kPlant).param2, c.param2) << c.floor;
  }
}

// Every cell of a 5 by 5 floor of grass; which plants grow is the generator's.
std::vector<Pos> grown_cells(test::FarmingTest& t, int y) {
  // Scans 9 by 9 cells, wider than the 5 by 5 area the meal covers, so that growth outside the
  // area is seen as well.
  std::vector<Pos> out;
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z)
      if (t.name_at({x, y, z}) != "air") out.push_back({x, y, z});
  return out;
}

TEST_F(BoneMeal, TheTopFaceCentresTheAreaAboveASideFaceBesideTheBlock) {
  Player& sam = join({0, 3, 5});
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z) set({x, -1, z}, "vkt_core:dirt_with_grass");
  // Top face of (0,-1,0): the cells of y 0 from -2 to 2.
  ts.api().random().seed(5);
  EXPECT_EQ(meal(sam, {0, -1, 0}, {0, 0, 0}).count(), 9);
  std::vector<Pos> grown = grown_cells(*this, 0);
  // Each of the 25 cells grows something with a chance of 90 percent, so about 22 are expected and
  // 15 leaves ample room.
  EXPECT_GT(grown.size(), 15u);
  for (const Pos& p : grown) EXPECT_TRUE(std::abs(p.x) <= 2 && std::abs(p.z) <= 2) << pos_to_string(p);
  // Emptied so that the second click is judged on its own growth.
  for (const Pos& p : grown) set(p, "air");

  // A block standing on the floor, clicked on its +x side: the area is
  // centred on (1,0,0), at the block's own height.
  set({0, 0, 0}, "vkt_core:dirt_with_grass");
  EXPECT_EQ(meal(sam, {0, 0, 0}, {1, 0, 0}).count(), 9);
  grown = grown_cells(*this, 0);
  EXPECT_GT(grown.size(), 15u);
  for (const Pos& p : grown) {
    // The clicked block is itself not air, so the scan returns it although it did not grow.
    if (p == Pos{0, 0, 0}) continue;
    EXPECT_TRUE(p.x >= -1 && p.x <= 3 && std::abs(p.z) <= 2) << pos_to_string(p);
  }
  // The cell on top of the block also lies over grass, but the area is a single layer at the
  // height of the clicked cell, so it stays empty.
  EXPECT_TRUE(grown_cells(*this, 1).empty());
}

TEST_F(BoneMeal, SnowedGrassTakesOneButGrowsNothing) {
  Player& sam = join({0, 1, 3});
  for (int x = -2; x <= 2; ++x)
    for (int z = -2; z <= 2; ++z) set({x, 0, z}, "vkt_core:dirt_with_grass_snow");
  EXPECT_EQ(meal(sam, kSoil, kPlant).count(), 9);
  // With 25 cells at 90 percent each, an empty result cannot be put down to luck.
  EXPECT_TRUE(grown_cells(*this, 1).empty());
  // Stone is no grass block: nothing used.
  set(kSoil, "vkt_core:stone");
  EXPECT_EQ(meal(sam, kSoil, kPlant).count(), 10);
}

TEST_F(BoneMeal, DoubleFlowersDropOneItemAndStay) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_core:dirt_with_grass");
  set(kPlant, "vkt_flowers:sunflower");
  set(kAbovePlant, "vkt_flowers:sunflower_top");
  // Either half may be clicked, and both give the item of the lower half, never the "_top" node.
  EXPECT_EQ(meal(sam, kPlant, {1, 1, 0}).count(), 9);
  EXPECT_EQ(meal(sam, kAbovePlant, {1, 2, 0}).count(), 9);
  EXPECT_EQ(name_at(kPlant), "vkt_flowers:sunflower");
  EXPECT_EQ(name_at(kAbovePlant), "vkt_flowers:sunflower_top");
  int sunflowers = 0;
  // The search may also return objects that are not entities, which the null check skips. The two
  // clicks above must have left two separate single items.
  for (const auto& obj : ts.engine().entities.objects_in_radius(to_real(kPlant), 3))
    if (Entity* e = entity_of(obj)) {
      EXPECT_EQ(item_entity::get_item(*e).to_string(), "vkt_flowers:sunflower");
      ++sunflowers;
    }
  EXPECT_EQ(sunflowers, 2);
  // The double grass does not grow further.
  set(kPlant, "vkt_flowers:double_grass");
  set(kAbovePlant, "vkt_flowers:double_grass_top");
  EXPECT_EQ(meal(sam, kPlant, {1, 1, 0}).count(), 10);
}

TEST_F(BoneMeal, TallGrassAndFernDoubleUnderAirKeepingTheirColour) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_core:dirt_with_grass");
  const std::pair<const char*, const char*> plants[] = {{"vkt_flowers:tallgrass", "vkt_flowers:double_grass"},
                                                        {"vkt_flowers:fern", "vkt_flowers:double_fern"}};
  for (const auto& [small, doubled] : plants) {
    set(kPlant, small, 1);
    set(kAbovePlant, "vkt_core:stone");
    // The blocked case runs first, since it leaves the small plant in place for the case that
    // succeeds. What counts is the cell over the plant, not the side cell the click faces.
    EXPECT_EQ(meal(sam, kPlant, {1, 1, 0}).count(), 10) << small;
    EXPECT_EQ(name_at(kPlant), small);
    set(kAbovePlant, "air");
    EXPECT_EQ(meal(sam, kPlant, {1, 1, 0}).count(), 9) << small;
    EXPECT_EQ(name_at(kPlant), doubled);
    EXPECT_EQ(name_at(kAbovePlant), std::string(doubled) + "_top");
    // Both halves take over the small plant's param2 of 1.
    EXPECT_EQ(world().get_node(kPlant).param2, 1);
    EXPECT_EQ(world().get_node(kAbovePlant).param2, 1);
  }
}

TEST_F(BoneMeal, ProtectionRefusesThePointedNodeAndSkipsProtectedCells) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_core:dirt_with_grass");
  set(kPlant, "vkt_flowers:tallgrass");
  protected_cells.insert(kPlant);
  // The refusal is recorded with the position and the player's name, and the stack comes back
  // whole.
  EXPECT_EQ(meal(sam, kPlant, {1, 1, 0}).count(), 10);
  EXPECT_EQ(name_at(kPlant), "vkt_flowers:tallgrass");
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0].first, kPlant);
  EXPECT_EQ(violations[0].second, "sam");
  // Doubling needs the cell above unprotected.
  protected_cells = {kAbovePlant};
  EXPECT_EQ(meal(sam, kPlant, {1, 1, 0}).count(), 10);
  EXPECT_EQ(name_at(kAbovePlant), "air");
  // The total so far: one violation from the protected plant and one from the protected cell above
  // it.
  EXPECT_EQ(violations.size(), 2u);
  // The grass area passes over a protected cell, drawing nothing for it.
  set(kPlant, "air");
  protected_cells = {kPlant};
  // These draws would give tall grass in an unprotected cell, so air afterwards shows that
  // protection stopped it. The meal is still used, because the clicked grass block is itself
  // unprotected.
  script({{1, 100, 1}, {1, 100, 1}});
  EXPECT_EQ(meal(sam, kSoil, kPlant).count(), 9);
  EXPECT_EQ(name_at(kPlant), "air");
}

TEST_F(BoneMeal, ARightClickableNodeTakesTheClickUnlessSneaking) {
  Player& sam = join({0, 1, 3});
  set(kPlant, "stand_in:chest");
  // The click goes to the node's own handler, whose returned stack replaces the bone meal.
  EXPECT_EQ(meal(sam, kPlant, kAbovePlant).name(), "stand_in:opened");
  // The controls are read, changed and written back so that the player's other keys keep their
  // state.
  PlayerControls c = sam.controls();
  c.sneak = true;
  sam.set_controls(c);
  // Sneaking bypasses the handler and the meal acts on the chest, which it cannot fertilise, so
  // all 10 remain.
  const ItemStack after = meal(sam, kPlant, kAbovePlant);
  EXPECT_EQ(after.to_string(), "vkt_dye:white 10");
  // Nothing pointed at.
  const ItemDef& def = ts.def("vkt_dye:white");
  EXPECT_EQ(def.on_place(ItemStack("vkt_dye:white", 3), &sam, PointedThing::nothing()).count(), 3);
}

TEST_F(CreativeBoneMeal, CreativeModeNeverUsesItUp) {
  Player& sam = join({0, 1, 3});
  set(kSoil, "vkt_core:jungletree");
  set({1, 0, 0}, "vkt_cocoas:cocoa_1");
  // The stack stays whole although the meal works; the pod's new stage proves that the click was
  // not simply ignored.
  EXPECT_EQ(meal(sam, {1, 0, 0}, {1, 1, 0}).count(), 10);
  EXPECT_EQ(name_at({1, 0, 0}), "vkt_cocoas:cocoa_2");
}

TEST_F(BoneMeal, DispensingFertilisesTheDropCellOrTheNodeBelowAir) {
  const auto* dispense = ts.def("vkt_dye:white").op<DispenseFn>("_on_dispense");
  ASSERT_NE(dispense, nullptr);
  set(kSoil, "vkt_core:jungletree");
  const Pos pod{1, 0, 0};
  set(pod, "vkt_cocoas:cocoa_1");
  // The third argument is the drop cell and the fourth the node in it. Here the pod itself is in
  // the drop cell, so it ripens and 4 becomes 3.
  ItemStack left = (*dispense)(ItemStack("vkt_dye:white", 4), {3, 0, 0}, pod, Node{"vkt_cocoas:cocoa_1"}, {1, 0, 0});
  EXPECT_EQ(left.count(), 3);
  EXPECT_EQ(name_at(pod), "vkt_cocoas:cocoa_2");
  // The drop cell is now the air over the pod, so the meal reaches down to the node below and 3
  // becomes 2.
  left = (*dispense)(left, {3, 1, 0}, pod + Pos{0, 1, 0}, Node{"air"}, {1, 0, 0});
  EXPECT_EQ(left.count(), 2);
  EXPECT_EQ(name_at(pod), "vkt_cocoas:cocoa_3");
  // A mature pod takes nothing, so the dispenser keeps its 2.
  left = (*dispense)(left, {3, 1, 0}, pod, Node{"vkt_cocoas:cocoa_3"}, {1, 0, 0});
  EXPECT_EQ(left.count(), 2);
}

} // namespace
