/*
 * Tests how flowers and mushrooms spread, dry up or vanish, by running the rules' actions directly
 * on small hand-built scenes. A test lays out ground, plants and cover, calls `draw` with a rule's
 * label, and reads the nodes back. Running the action by hand leaves out the rule's interval and
 * chance, which are checked as plain figures instead. Several scenes leave just one cell to spread
 * to, so that random choice cannot change the outcome.
 */
#include "flowers_world.h"

using namespace vk;
using namespace vk::test;

namespace {

class Spread : public FlowersWorld {
protected:
  // Returns the first rule with this label. When none matches, the failure is recorded without
  // stopping, and a default rule is returned so that callers can still read its fields.
  const PeriodicRule* rule(const std::string& label) {
    for (const PeriodicRule* r : world.node_rules().periodic_rules())
      if (r->label == label) return r;
    ADD_FAILURE() << label;
    // Static, because its address outlives the call.
    static const PeriodicRule none;
    return &none;
  }
  // Runs the action once for the node now at `p`. Waiting for the flower rule would mean a chance
  // of 1 in 300 at each interval of 13.
  void draw(const std::string& label, Pos p) { rule(label)->action(p, world.get_node(p)); }
  // A rose on grass at the origin, with `free` more grass cells with air above nearby.
  void rose_on_grass(int free) {
    set({0, 0, 0}, "default:dirt_with_grass");
    set({0, 1, 0}, "flowers:rose");
    // Fills a 3 by 3 square row by row: i = 0 is {2, 0, -1}, i = 4 is {3, 0, 0} and i = 8 is {4,
    // 0, 1}. More than nine would go on past z = 1.
    for (int i = 0; i < free; ++i) set({2 + i % 3, 0, -1 + i / 3}, "default:dirt_with_grass");
  }
};

} // namespace

TEST_F(Spread, RuleFigures) {
  const PeriodicRule* f = rule("Flower spread");
  EXPECT_EQ(f->nodenames, std::vector<std::string>{"group:flora"});
  EXPECT_DOUBLE_EQ(f->interval, 13);
  EXPECT_EQ(f->chance, 300);
  EXPECT_FALSE(f->catch_up);
  const PeriodicRule* m = rule("Mushroom spread");
  EXPECT_EQ(m->nodenames, (std::vector<std::string>{"flowers:mushroom_brown", "flowers:mushroom_red"}));
  EXPECT_DOUBLE_EQ(m->interval, 11);
  EXPECT_EQ(m->chance, 150);
}

TEST_F(Spread, FloraOnSandDriesUpExceptOnPlainSand) {
  const std::pair<const char*, const char*> rows[] = {
      {"default:desert_sand", "default:dry_shrub"},
      {"default:silver_sand", "default:dry_shrub"},
      {"default:sand", "flowers:rose"},
  };
  // The second sand cell at x = 2 has air above, so it would show a copy if the rose spread
  // instead of drying up.
  for (const auto& [sand, becomes] : rows) {
    set({0, 0, 0}, sand);
    set({0, 1, 0}, "flowers:rose");
    set({2, 0, 0}, sand);
    draw("Flower spread", {0, 1, 0});
    EXPECT_EQ(at({0, 1, 0}), becomes) << sand;
    EXPECT_EQ(at({2, 1, 0}), "air") << sand; // never spreads onto sand
  }
  // The base grasses are flora too.
  set({0, 0, 0}, "default:desert_sand");
  set({0, 1, 0}, "default:grass_2");
  draw("Flower spread", {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "default:dry_shrub");
}

TEST_F(Spread, ARoseSpreadsOntoFreeGrassOfItsOwnKindInBrightLight) {
  rose_on_grass(1);
  // Only the cell at {2, 0, -1} is free, so a copy has a single place to go.
  draw("Flower spread", {0, 1, 0});
  EXPECT_EQ(at({2, 1, -1}), "flowers:rose");
  // Plain dirt is soil too, but not the kind the rose stands on.
  set({2, 1, -1}, "air");
  set({2, 0, -1}, "default:dirt");
  draw("Flower spread", {0, 1, 0});
  EXPECT_EQ(at({2, 1, -1}), "air");
}

TEST_F(Spread, AtMostThreeCopiesPerDraw) {
  rose_on_grass(9);
  // The number and place of copies are random, so the draw is repeated. The nine cells are cleared
  // each time, or earlier copies would crowd the box and stop later draws.
  for (int i = 0; i < 30; ++i) {
    for (int j = 0; j < 9; ++j) set({2 + j % 3, 1, -1 + j / 3}, "air");
    draw("Flower spread", {0, 1, 0});
    // The counted box includes the parent rose, which is taken off again.
    const int copies = count({-4, 1, -4}, {4, 1, 4}, "flowers:rose") - 1;
    EXPECT_GE(copies, 1);
    EXPECT_LE(copies, 3);
  }
}

TEST_F(Spread, ACrowdedBoxStopsTheSpread) {
  // Three flora in the box (the rose included) still spread; four do not.
  for (int crowd : {3, 4}) {
    // Removes the rose copied in the previous round, which would otherwise add to the crowd.
    fill({-4, 1, -4}, {4, 1, 4}, "air");
    rose_on_grass(1);
    // Adds crowd - 1 tufts beside the rose: for 3 they stand at z -2 and -1, and for 4 there is
    // one more at z 0. Stone below them offers no extra grass to spread to.
    for (int i = 1; i < crowd; ++i) {
      set({-3, 0, i - 3}, "default:stone");
      set({-3, 1, i - 3}, "default:grass_1");
    }
    draw("Flower spread", {0, 1, 0});
    EXPECT_EQ(at({2, 1, -1}), crowd == 3 ? "flowers:rose" : "air") << crowd;
  }
}

TEST_F(Spread, DarkFlowersDoNotSpread) {
  rose_on_grass(1);
  // Roof and walls enclose only the rose. The free grass at x = 2 lies outside, so what stops the
  // spread is the light at the parent.
  fill({-1, 2, -1}, {1, 2, 1}, "default:stone");
  fill({-1, 1, -1}, {-1, 1, 1}, "default:stone");
  fill({1, 1, -1}, {1, 1, 1}, "default:stone");
  set({0, 1, -1}, "default:stone");
  set({0, 1, 1}, "default:stone");
  ASSERT_LT(world.get_light({0, 1, 0}).value_or(0), 13);
  draw("Flower spread", {0, 1, 0});
  EXPECT_EQ(at({2, 1, -1}), "air");
}

TEST_F(Spread, MushroomsVanishInFullLightAndStayInShade) {
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "flowers:mushroom_red");
  ASSERT_EQ(world.get_light({0, 1, 0}), 15);
  draw("Mushroom spread", {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "air");
  set({0, 1, 0}, "flowers:mushroom_brown");
  set({0, 3, 0}, "default:stone");
  // The stone two cells up cuts off direct sunlight, and light from the side arrives one level
  // lower, at 14. That is enough to keep the mushroom from vanishing.
  ASSERT_EQ(world.get_light({0, 1, 0}), 14);
  set({1, 0, 0}, "default:tree");
  // The trunk just set has air above it, so a lack of suitable ground is not why nothing grows.
  draw("Mushroom spread", {0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "flowers:mushroom_brown");
  EXPECT_EQ(at({1, 1, 0}), "air"); // too bright to spread
}

TEST_F(Spread, InTheDarkAMushroomSpreadsOntoATrunk) {
  // Solid stone comes first and the scene is carved into it, so the mushroom and the one free cell
  // are cut off from the sky.
  fill({-2, -2, -2}, {3, 3, 2}, "default:stone");
  set({0, 0, 0}, "default:dirt");
  set({1, 0, 0}, "default:tree");
  set({0, 1, 0}, "flowers:mushroom_brown");
  set({1, 1, 0}, "air");
  // The light is asked for at noon, time 0.5. An unknown level counts as 15, so it fails this
  // precondition instead of passing for darkness.
  ASSERT_LE(world.get_light({1, 1, 0}, 0.5).value_or(15), 3);
  draw("Mushroom spread", {0, 1, 0});
  EXPECT_EQ(at({1, 1, 0}), "flowers:mushroom_brown");
}

TEST_F(Spread, TheRulesCallTheTableAtEveryRun) {
  int flower_calls = 0, mushroom_calls = 0;
  // Replaces the functions after the rules were registered. The counters rise only if a rule looks
  // its function up in the table at each run.
  flowers.flower_spread = [&](Pos, const Node&) { ++flower_calls; };
  flowers.mushroom_spread = [&](Pos, const Node&) { ++mushroom_calls; };
  set({0, 0, 0}, "default:desert_sand");
  set({0, 1, 0}, "flowers:rose");
  set({3, 1, 0}, "flowers:mushroom_red");
  draw("Flower spread", {0, 1, 0});
  draw("Mushroom spread", {3, 1, 0});
  EXPECT_EQ(flower_calls, 1);
  EXPECT_EQ(mushroom_calls, 1);
  // On desert sand the normal function would have left a dry shrub, so an unchanged rose shows
  // that only the replacement ran.
  EXPECT_EQ(at({0, 1, 0}), "flowers:rose");
  EXPECT_EQ(at({3, 1, 0}), "flowers:mushroom_red");
}
