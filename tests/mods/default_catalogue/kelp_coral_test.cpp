/*
 * Checks how kelp and coral items are planted: the item turns the pointed block itself into the
 * plant when ground and water suit, and otherwise returns the stack unchanged. The tests build a
 * column of ground and water, call the item's placing operation directly, and judge by the
 * returned count and the node left in the cell. The helper hands out five items, so outside
 * creative mode four back means planted and five means refused. Kelp draws its height afresh at
 * each attempt, which is why its tests repeat the call.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/players/player_manager.h"
#include "world_fixture.h"

using namespace vk;
using namespace vk::base_catalogue;

namespace {

class KelpAndCoral : public ::testing::Test {
protected:
  // The hooks are built before any member exists, which works because hooks_for is static.
  explicit KelpAndCoral(bool creative = false) : w(hooks_for(creative)) {}
  static CatalogueHooks hooks_for(bool creative) {
    CatalogueHooks h;
    // The flag is captured by value because the hook outlives this call.
    h.is_creative = [creative](const std::string&) { return creative; };
    return h;
  }
  ItemStack place(const std::string& item, Pos under, Pos above, ItemStack stack = {}) {
    // An empty stack stands for "five of this item", so callers can compare the returned count
    // with 5.
    if (stack.empty()) stack = ItemStack(item, 5);
    return w.def(item).on_place(stack, player.get(), PointedThing::node(under, above));
  }
  // Must stay declared before player, whose initialiser joins through this world's engine.
  test::CatalogueWorld w;
  PlayerPtr player = w.c.ts.engine().players.join("ann");
};

} // namespace

TEST_F(KelpAndCoral, KelpNeedsSandUnderWaterAtTheDrawnHeight) {
  // Sand under five nodes of water: heights 4 and 5 reach a source, 6 does not.
  const Pos sand{0, 0, 0};
  std::set<int> placed_heights;
  int refused = 0;
  // Success turns the sand into kelp, so every round first puts the sand and the water back.
  for (int i = 0; i < 60; ++i) {
    w.world.set_node(sand, Node{"default:sand"});
    w.fill({0, 1, 0}, {0, 5, 0}, "default:water_source");
    ItemStack left = place("default:sand_with_kelp", sand, sand + Pos{0, 1, 0});
    if (left.count() == 5) {
      ++refused;
      // A refusal must leave the ground as it was, not just return the item.
      EXPECT_EQ(w.at(sand).name, "default:sand");
      continue;
    }
    EXPECT_EQ(left.count(), 4);
    const Node kelp = w.at(sand);
    EXPECT_EQ(kelp.name, "default:sand_with_kelp");
    placed_heights.insert(kelp.param2);
  }
  // param2 stores the height times 16: 4 * 16 = 64 and 5 * 16 = 80. A kelp of height 6 would add
  // 96 to the set.
  EXPECT_EQ(placed_heights, (std::set<int>{64, 80}));
  // Height 6 points at y = 6, one above the top water node at y = 5, so some rounds have to fail.
  EXPECT_GT(refused, 0);

  // Under three nodes of water it never succeeds; other sands and dirt never take it.
  w.fill({2, 1, 0}, {2, 3, 0}, "default:water_source");
  // Only x = 2 has the right sand, and it keeps its three nodes of water. The other columns get
  // six, so their refusal comes from the ground and not from the depth.
  const std::pair<Pos, const char*> never[] = {
      {{2, 0, 0}, "default:sand"}, {{4, 0, 0}, "default:desert_sand"}, {{6, 0, 0}, "default:silver_sand"},
      {{8, 0, 0}, "default:dirt"}};
  for (const auto& [p, ground] : never) {
    w.world.set_node(p, Node{ground});
    if (p.x != 2) w.fill(p + Pos{0, 1, 0}, p + Pos{0, 6, 0}, "default:water_source");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(place("default:sand_with_kelp", p, p + Pos{0, 1, 0}).count(), 5) << ground;
    EXPECT_EQ(w.at(p).name, ground);
  }
}

TEST_F(KelpAndCoral, KelpTakesThePointedNodeEvenFromTheSideAndWorksUnderRiverWater) {
  const Pos sand{0, 0, 0};
  w.world.set_node(sand, Node{"default:sand"});
  w.fill({0, 1, 0}, {0, 6, 0}, "default:river_water_source");
  bool placed = false;
  // Stops at the first success, since a further call would find kelp in place of the sand.
  for (int i = 0; i < 40 && !placed; ++i)
    placed = place("default:sand_with_kelp", sand, sand + Pos{1, 0, 0}).count() == 4;
  EXPECT_TRUE(placed);
  EXPECT_EQ(w.at(sand).name, "default:sand_with_kelp");
  // The cell in front of the clicked side stays empty: the plant goes into the node under the
  // pointer, not the one above it.
  EXPECT_EQ(w.at({1, 0, 0}).name, "air");
}

TEST_F(KelpAndCoral, RightClickOperationTakesTheClickUnlessSneaking) {
  int clicks = 0;
  w.c.ts.api().items().override_item("default:sand", [&](ItemDef& d) {
    d.on_rightclick = [&](Pos, const Node&, ObjectRef*, ItemStack s, const PointedThing&) {
      ++clicks;
      return s;
    };
  });
  const Pos sand{0, 0, 0};
  w.world.set_node(sand, Node{"default:sand"});
  w.fill({0, 1, 0}, {0, 6, 0}, "default:water_source");
  place("default:sand_with_kelp", sand, sand + Pos{0, 1, 0});
  EXPECT_EQ(clicks, 1);
  // The click operation replaced the placing; it did not run in addition to it.
  EXPECT_EQ(w.at(sand).name, "default:sand");
  PlayerControls sneak;
  sneak.sneak = true;
  player->set_controls(sneak);
  for (int i = 0; i < 40 && w.at(sand).name == "default:sand"; ++i) place("default:sand_with_kelp", sand, sand + Pos{0, 1, 0});
  // Still one: with sneak held, none of the repeated attempts reached the click operation.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(w.at(sand).name, "default:sand_with_kelp");
}

TEST_F(KelpAndCoral, ProtectionRefusesWithAChatLine) {
  // Returning true means protected. The whole column has x = 0, so both the sand and the water
  // over it are covered.
  w.world.set_protection_handler([](const Pos& p, const std::string&) { return p.x == 0; });
  std::vector<Pos> reported;
  w.world.set_protection_reporter([&](const Pos& p, const std::string&) { reported.push_back(p); });
  w.world.set_node({0, 0, 0}, Node{"default:sand"});
  w.fill({0, 1, 0}, {0, 6, 0}, "default:water_source");
  EXPECT_EQ(place("default:sand_with_kelp", {0, 0, 0}, {0, 1, 0}).count(), 5);
  EXPECT_EQ(w.at({0, 0, 0}).name, "default:sand");
  ASSERT_FALSE(reported.empty());
  // The pointed node is reported first, ahead of the cell above it.
  EXPECT_EQ(reported.front(), (Pos{0, 0, 0}));
  bool told = false;
  for (const auto& e : w.c.ts.events) told = told || e.dump().find("Node is protected") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(KelpAndCoral, CoralsGrowOnSkeletonsFacingSeaWater) {
  const Pos skeleton{0, 0, 0};
  w.world.set_node(skeleton, Node{"default:coral_skeleton"});
  // River water is enough for kelp but not for coral; swapping this one node for sea water makes
  // the same call succeed.
  w.world.set_node({0, 1, 0}, Node{"default:river_water_source"});
  EXPECT_EQ(place("default:coral_pink", skeleton, {0, 1, 0}).count(), 5);
  w.world.set_node({0, 1, 0}, Node{"default:water_source"});
  EXPECT_EQ(place("default:coral_pink", skeleton, {0, 1, 0}).count(), 4);
  EXPECT_EQ(w.at(skeleton).name, "default:coral_pink");
  // On anything but a skeleton nothing happens.
  w.world.set_node({2, 0, 0}, Node{"default:coral_brown"});
  w.world.set_node({2, 1, 0}, Node{"default:water_source"});
  EXPECT_EQ(place("default:coral_green", {2, 0, 0}, {2, 1, 0}).count(), 5);
  // Without a placing player nothing is placed either.
  w.world.set_node({4, 0, 0}, Node{"default:coral_skeleton"});
  w.world.set_node({4, 1, 0}, Node{"default:water_source"});
  // Called without the helper, which would pass the joined player.
  EXPECT_EQ(w.def("default:coral_cyan").on_place(ItemStack("default:coral_cyan", 2), nullptr,
                                                  PointedThing::node({4, 0, 0}, {4, 1, 0}))
                .count(),
            2);
}

TEST_F(KelpAndCoral, RemovedPlantsLeaveTheirBlockOnlyInAnEmptyCell) {
  w.world.set_node({0, 0, 0}, Node{"default:sand_with_kelp", 0, 64});
  // Removal leaves air, and the plant then puts its base block into the cell.
  w.world.remove_node({0, 0, 0});
  EXPECT_EQ(w.at({0, 0, 0}).name, "default:sand");
  w.world.set_node({1, 0, 0}, Node{"default:coral_green"});
  w.world.remove_node({1, 0, 0});
  EXPECT_EQ(w.at({1, 0, 0}).name, "default:coral_skeleton");
  // A node that replaces the plant keeps its cell.
  w.world.set_node({2, 0, 0}, Node{"default:coral_cyan"});
  // Overwriting also removes the coral, so the restoring step has to see that the cell is taken;
  // otherwise the glass would become a skeleton.
  w.world.set_node({2, 0, 0}, Node{"default:glass"});
  EXPECT_EQ(w.at({2, 0, 0}).name, "default:glass");
}

namespace {
// The creative hook is handed over while the world is constructed, so this case needs a fixture of
// its own.
class CreativeKelp : public KelpAndCoral {
protected:
  CreativeKelp() : KelpAndCoral(true) {}
};
} // namespace

TEST_F(CreativeKelp, CreativePlayersKeepTheItem) {
  w.world.set_node({0, 0, 0}, Node{"default:coral_skeleton"});
  w.world.set_node({0, 1, 0}, Node{"default:water_source"});
  EXPECT_EQ(place("default:coral_green", {0, 0, 0}, {0, 1, 0}).count(), 5);
  // The count is five here for success and refusal alike, so the node has to be checked.
  EXPECT_EQ(w.at({0, 0, 0}).name, "default:coral_green");
}
