// The chorus flower's growth step: upward chances by stem height, branching,
// ageing, what a branch may overwrite, unloaded cells, and the growth rule.
#include "end_fixture.h"

using namespace vk;

namespace {

// Runs the chorus flower's growth step on small hand-built plants and reads the nodes it leaves
// behind. build() clears a box around this cell and lays the stems and the flower, then step()
// hands the node now in the cell to the game and returns the cells reported as grown. Growth is
// partly random, so tests of chances rebuild and repeat, while sure outcomes are checked after a
// single step. The last tests call whole-plant growth and the periodic rule's action directly.
constexpr Pos kFlower{0, 8, 0};

class ChorusGrowth : public test::EndTest {
protected:
  // A flower of `age` on a column of `height` stems; with `branching` the
  // top stem has a stem beside it (below the +x branch position).
  void build(int height, bool branching, uint8_t age = 0) {
    // Clears what an earlier round may have grown. Without this, leftover stems and tips would
    // change the outcome of the next step.
    for (int x = -2; x <= 2; ++x)
      for (int y = 0; y <= 10; ++y)
        for (int z = -2; z <= 2; ++z) set({x, y, z}, "air");
    // A height of 4 fills y 7 down to y 4, and a height of 0 leaves the flower over air.
    for (int d = 1; d <= height; ++d) set(kFlower - Pos{0, d, 0}, kChorusStem);
    // This stem lies at 1,7,0, directly under the cell 1,8,0 where a +x branch would go.
    if (branching) set(kFlower + Pos{1, -1, 0}, kChorusStem);
    set(kFlower, kChorusFlower, age);
  }
  // The result lists the cells that got a living flower. Tips born dead are not in it.
  std::vector<Pos> step() { return end().grow_chorus_plant_step(kFlower, world().get_node(kFlower)); }
};

} // namespace

TEST_F(ChorusGrowth, WithNoStemBelowItAlwaysGrowsUpKeepingItsAge) {
  // Heights 0 and 1 both make upward growth certain, so one step is enough for each.
  for (int height : {0, 1}) {
    build(height, false, 3);
    EXPECT_EQ(step(), (std::vector<Pos>{kFlower + Pos{0, 1, 0}})) << height;
    EXPECT_EQ(at(kFlower), kChorusStem);
    EXPECT_EQ(at(kFlower + Pos{0, 1, 0}), kChorusFlower);
    EXPECT_EQ(world().get_node(kFlower + Pos{0, 1, 0}).param2, 3);
  }
}

TEST_F(ChorusGrowth, UpwardChanceFallsWithTheStemColumn) {
  struct Case {
    int height;
    bool branching;
    int percent;
  };
  // The percentages are the chance to grow upward. A side stem lowers it at the same height, for
  // example from 40 to 25 at three stems.
  const Case cases[] = {{2, false, 60}, {2, true, 50}, {3, false, 40}, {3, true, 25}, {4, false, 20}};
  constexpr int kTrials = 600;
  for (const Case& c : cases) {
    int up = 0;
    for (int i = 0; i < kTrials; ++i) {
      // Rebuilt for each trial, because a step turns the flower into a stem or a dead flower.
      build(c.height, c.branching);
      step();
      if (at(kFlower + Pos{0, 1, 0}) == kChorusFlower) ++up;
    }
    // With 600 trials the standard error at 50 percent is about 2 points, so a margin of 7 leaves
    // more than three times that for chance.
    EXPECT_NEAR(100.0 * up / kTrials, c.percent, 7) << c.height << " " << c.branching;
  }
}

TEST_F(ChorusGrowth, AFourStemBranchingColumnKillsTheFlower) {
  build(4, true);
  // Upward growth and branching are both ruled out here, so a single step settles it and the five
  // cells around the flower stay air.
  EXPECT_TRUE(step().empty());
  EXPECT_EQ(at(kFlower), kChorusFlowerDead);
  for (const Pos& d : {Pos{0, 1, 0}, Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}})
    EXPECT_EQ(at(kFlower + d), "air");
}

TEST_F(ChorusGrowth, BranchesAgeTheTipsAndAtFiveAreBornDead) {
  // From age 0 the tips get age 1. From age 4 they would reach 5, so they appear as dead flowers.
  for (uint8_t age : {uint8_t(0), uint8_t(4)}) {
    bool branched = false;
    // About one step in five grows up at this height and shows no branch, so it is retried until
    // one branches.
    for (int i = 0; i < 40 && !branched; ++i) {
      build(4, false, age);
      const std::vector<Pos> grown = step();
      if (at(kFlower + Pos{0, 1, 0}) == kChorusFlower) continue; // grew up
      branched = true;
      EXPECT_EQ(at(kFlower), kChorusStem);
      int tips = 0;
      for (const Pos& d : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}}) {
        const Node n = world().get_node(kFlower + d);
        if (n.name == "air") continue;
        ++tips;
        if (age == 4) {
          EXPECT_EQ(n.name, kChorusFlowerDead);
        } else {
          EXPECT_EQ(n.name, kChorusFlower);
          EXPECT_EQ(n.param2, 1);
        }
      }
      EXPECT_GE(tips, 1);
      // Dead tips are not reported, so the list is empty for age 4 although tips were placed.
      EXPECT_EQ(int(grown.size()), age == 4 ? 0 : tips);
    }
    EXPECT_TRUE(branched) << int(age);
  }
}

TEST_F(ChorusGrowth, BranchesGiveWayOnlyToAirAndTheirOwnPlant) {
  // A chest and stone are kept, a stem of the plant is overwritten; tries
  // that find only kept nodes kill the flower.
  int branched = 0;
  // The directions are drawn at random, so many rounds are needed to see both outcomes: the stem
  // taken, and only kept nodes found.
  for (int i = 0; i < 60; ++i) {
    build(4, false);
    set(kFlower + Pos{1, 0, 0}, "stand_in:chest");
    set(kFlower + Pos{-1, 0, 0}, "vkt_core:stone");
    set(kFlower + Pos{0, 0, 1}, "vkt_core:stone");
    set(kFlower + Pos{0, 0, -1}, kChorusStem);
    step();
    EXPECT_EQ(at(kFlower + Pos{1, 0, 0}), "stand_in:chest");
    EXPECT_EQ(at(kFlower + Pos{-1, 0, 0}), "vkt_core:stone");
    EXPECT_EQ(at(kFlower + Pos{0, 0, 1}), "vkt_core:stone");
    // An upward step says nothing about branching and is not counted.
    if (at(kFlower + Pos{0, 1, 0}) == kChorusFlower) continue;
    ++branched;
    const bool took_stem = at(kFlower + Pos{0, 0, -1}) == kChorusFlower;
    EXPECT_EQ(at(kFlower), took_stem ? kChorusStem : kChorusFlowerDead);
  }
  // Upward growth takes about 20 percent, so some 48 of the 60 rounds should branch. The low limit
  // allows for chance.
  EXPECT_GT(branched, 20);
}

TEST_F(ChorusGrowth, ABranchNeedsAirBelowIt) {
  build(4, false);
  // Puts stone under all four branch cells, leaving upward growth as the only way to live.
  for (const Pos& d : {Pos{1, -1, 0}, Pos{-1, -1, 0}, Pos{0, -1, 1}, Pos{0, -1, -1}})
    set(kFlower + d, "vkt_core:stone");
  int died = 0;
  // Resets only the flower and the cell above it, as those are all a step can change here. The
  // stone has to stay.
  for (int i = 0; i < 30; ++i) {
    set(kFlower + Pos{0, 1, 0}, "air");
    set(kFlower, kChorusFlower);
    step();
    if (at(kFlower) == kChorusFlowerDead) ++died;
    else EXPECT_EQ(at(kFlower + Pos{0, 1, 0}), kChorusFlower);
  }
  EXPECT_GT(died, 10);
}

TEST_F(ChorusGrowth, NoRoomAboveKillsTheFlower) {
  // The node may be in the cell above the flower or beside that cell. With no stem below, growth
  // would otherwise be certain, so the blocker alone causes the death.
  for (const Pos& blocker : {Pos{0, 1, 0}, Pos{1, 1, 0}, Pos{0, 1, -1}}) {
    build(0, false);
    set(kFlower + blocker, "vkt_core:stone");
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(at(kFlower), kChorusFlowerDead);
  }
}

TEST_F(ChorusGrowth, AnUnloadedCellAroundTheFlowerChangesNothing) {
  const Pos edge{0, top_loaded_y(), 0}; // the cell above is not loaded
  set(edge, kChorusFlower);
  // The step must hold back when it cannot see a neighbour: nothing is reported and the flower
  // stays alive.
  EXPECT_TRUE(end().grow_chorus_plant_step(edge, world().get_node(edge)).empty());
  EXPECT_EQ(at(edge), kChorusFlower);
}

TEST_F(ChorusGrowth, AWholePlantEndsWithNoLivingTip) {
  set({0, 0, 0}, kEndStone);
  // Only end stone was placed, so the call has to start the plant itself in the cell above.
  end().grow_chorus_plant({0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), kChorusStem);
  EXPECT_TRUE(world().find_nodes_in_area({-31, 0, -31}, {30, 30, 30}, {kChorusFlower}).positions.empty());
  EXPECT_FALSE(world().find_nodes_in_area({-31, 0, -31}, {30, 30, 30}, {kChorusFlowerDead}).positions.empty());
}

TEST_F(ChorusGrowth, ThePeriodicRuleGrowsFlowers) {
  const PeriodicRule* rule = nullptr;
  // The rule is found by its label, so renaming the label breaks this test.
  for (const PeriodicRule* r : world().node_rules().periodic_rules())
    if (r->label == "Chorus plant growth") rule = r;
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->nodenames, std::vector<std::string>{kChorusFlower});
  EXPECT_EQ(rule->interval, 35);
  EXPECT_EQ(rule->chance, 4);
  set({0, 0, 0}, kEndStone);
  set({0, 1, 0}, kChorusFlower);
  // Calls the action directly, so interval and chance play no part. A flower with no stem below is
  // sure to grow up, which gives a fixed outcome.
  rule->action({0, 1, 0}, world().get_node({0, 1, 0}));
  EXPECT_EQ(at({0, 1, 0}), kChorusStem);
  EXPECT_EQ(at({0, 2, 0}), kChorusFlower);
}
