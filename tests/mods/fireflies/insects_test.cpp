/*
 * Tests the insects in play: the timers that hide and show them, placing them, catching them with
 * the net, releasing a firefly from its bottle, and starting timers after map generation. Most
 * item and node hooks are called straight from their definitions, and an empty optional from the
 * net means that the stack in hand stays unchanged. Extra fixtures add the vessels module or
 * creative mode.
 */
#include "engine/mapgen/mapgen.h"
#include "insects_fixture.h"
#include "mods/creative/creative_table.h"

using namespace vk;
using namespace vk::test;

namespace {

using Insects = InsectsTest;

TEST_F(Insects, TimersSwapEachPairByLightAndRunAgainIn30s) {
  struct Row {
    const char* node;
    int light;
    const char* after;
  };
  // Butterflies show at light 11 and hide at 10, while fireflies show at 11 and hide at 12. At 11
  // both are out. Each limit is tested from both sides, with rows that swap and rows that stay.
  const std::vector<Row> rows = {
      {"butterflies:butterfly_white", 10, "butterflies:hidden_butterfly_white"},
      {"butterflies:butterfly_red", 11, "butterflies:butterfly_red"},
      {"butterflies:hidden_butterfly_violet", 11, "butterflies:butterfly_violet"},
      {"butterflies:hidden_butterfly_violet", 10, "butterflies:hidden_butterfly_violet"},
      {"fireflies:firefly", 12, "fireflies:hidden_firefly"},
      {"fireflies:firefly", 11, "fireflies:firefly"},
      {"fireflies:hidden_firefly", 11, "fireflies:firefly"},
      {"fireflies:hidden_firefly", 12, "fireflies:hidden_firefly"},
  };
  int x = -24;
  for (const Row& r : rows) {
    // Cells are three nodes wide, so a spacing of four keeps their walls and lamps apart. The
    // second loop must repeat the same steps to find them.
    x += 4;
    const Pos p{x, 0, 0};
    dark_cell(p, r.light);
    ASSERT_TRUE(world().set_node(p, Node{r.node, 0, 3})); // the swap keeps the node's parameter
    // Checks the cell's light before relying on it. A firefly glows at 6 itself, which is below
    // the light of these cells and so doesn't alter the reading.
    ASSERT_EQ(world().get_light(p), std::max(r.light, std::string(r.node) == "fireflies:firefly" ? 6 : 0)) << r.node;
    world().start_timer(p, 1);
  }
  // Past the 1 second set above but far short of 30, so a timer fires once and isn't due again.
  world().run_timers(1.5);
  x = -24;
  for (const Row& r : rows) {
    x += 4;
    const Pos p{x, 0, 0};
    EXPECT_EQ(at(p), r.after) << r.node << " at light " << r.light;
    EXPECT_EQ(world().get_node(p).param2, 3) << r.node;
    auto timer = world().get_timer(p);
    ASSERT_TRUE(timer.has_value()) << r.node;
    // The timer runs again whether or not the node was swapped; otherwise an insect would stay in
    // its state for good.
    EXPECT_EQ(timer->timeout, 30) << r.node;
  }
}

TEST_F(Insects, PlacedOnlyIntoAirWithBothCellsFreeAndAlwaysTaken) {
  set({0, 0, 0}, "default:stone");
  EXPECT_EQ(place("fireflies:firefly 3", {0, 0, 0}).count(), 2);
  EXPECT_EQ(at({0, 1, 0}), "fireflies:firefly");
  ASSERT_TRUE(world().get_timer({0, 1, 0}).has_value());
  // A placed insect first checks the light after 1 second, and only later every 30.
  EXPECT_EQ(world().get_timer({0, 1, 0})->timeout, 1);
  // Not exactly air: water, a plant, a hidden insect.
  for (const char* occupant : {"default:water_source", "default:grass_1", "butterflies:hidden_butterfly_red"}) {
    set({4, 0, 0}, "default:stone");
    set({4, 1, 0}, occupant);
    // All three items stay in the hand, so a refused placement costs nothing.
    EXPECT_EQ(place("butterflies:butterfly_red 3", {4, 0, 0}).count(), 3) << occupant;
    EXPECT_EQ(at({4, 1, 0}), occupant);
  }
  // Either cell protected.
  for (Pos cell : {Pos{8, 0, 0}, Pos{8, 1, 0}}) {
    set({8, 0, 0}, "default:stone");
    set({8, 1, 0}, "air");
    // The loop guards the node pointed at and then the cell to be filled; either one is enough to
    // refuse.
    protect({cell});
    EXPECT_EQ(place("fireflies:firefly 3", {8, 0, 0}).count(), 3);
    EXPECT_EQ(at({8, 1, 0}), "air");
  }
  protect({});
  // A block goes into a hidden firefly's or a visible insect's cell, never a hidden butterfly's.
  EXPECT_TRUE(ts.def("fireflies:hidden_firefly").buildable_to);
  EXPECT_TRUE(ts.def("butterflies:butterfly_white").buildable_to);
  EXPECT_FALSE(ts.def("butterflies:hidden_butterfly_white").buildable_to);
  EXPECT_EQ(ts.def("fireflies:firefly").light_source, 6);
  EXPECT_EQ(ts.def("butterflies:hidden_butterfly_white").description, "Hidden White Butterfly");
}

TEST_F(Insects, TheNetCatchesIntoTheMainListOrDropsAndWearsOnEveryUse) {
  // Stays unworn throughout: the calls return the worn stack instead of changing this one, so
  // later steps can start from it again.
  ItemStack net("fireflies:bug_net");
  set({0, 0, 0}, "fireflies:firefly");
  world().start_timer({0, 0, 0}, 30);
  auto after = ts.def("fireflies:bug_net").on_use(net, player.get(), PointedThing::node({0, 0, 0}, {0, 1, 0}));
  ASSERT_TRUE(after.has_value());
  // One use adds 256.
  EXPECT_EQ(after->wear(), 256);
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_FALSE(world().get_timer({0, 0, 0}).has_value()); // no timer left on the emptied cell
  bool held = false;
  for (const ItemStack& s : player->inventory().list("main")->stacks()) held = held || s.name() == "fireflies:firefly";
  EXPECT_TRUE(held);
  // A full main list: the insect drops at its cell.
  for (ItemStack& s : player->inventory().list("main")->stacks()) s = ItemStack("default:stone", 99);
  set({4, 0, 0}, "butterflies:butterfly_violet");
  ts.def("fireflies:bug_net").on_use(net, player.get(), PointedThing::node({4, 0, 0}, {4, 1, 0}));
  std::vector<std::string> dropped;
  // Dropped items are entities, so they are looked for around the insect's cell and read back as
  // item strings.
  for (const auto& obj : ts.engine().entities.objects_in_radius({4, 0, 0}, 1))
    if (Entity* e = entity_of(obj)) dropped.push_back(item_entity::get_item(*e).to_string());
  EXPECT_EQ(dropped, std::vector<std::string>{"butterflies:butterfly_violet"});
  // Nothing catchable still wears; pointing at nothing does not; the 256th use breaks it.
  ItemStack worn = net;
  int uses = 0;
  // The bound of 300 ends the loop if the net never breaks.
  while (!worn.empty() && uses < 300) {
    // The position is empty air, and the net still returns a worn stack.
    worn = *ts.def("fireflies:bug_net").on_use(worn, player.get(), PointedThing::node({9, 0, 9}, {9, 1, 9}));
    ++uses;
  }
  // 255 uses make 65280 and the net still holds; the 256th would make 65536, and it breaks.
  EXPECT_EQ(uses, 256);
  EXPECT_FALSE(ts.def("fireflies:bug_net").on_use(net, player.get(), PointedThing{}).has_value());
  // Protected: nothing caught, no wear.
  set({12, 0, 0}, "fireflies:firefly");
  protect({{12, 0, 0}});
  EXPECT_FALSE(ts.def("fireflies:bug_net").on_use(net, player.get(), PointedThing::node({12, 0, 0}, {12, 1, 0})));
  EXPECT_EQ(at({12, 0, 0}), "fireflies:firefly");
}

TEST_F(Insects, WithoutVesselsTheBottleKeepsItsFirefly) {
  set({0, 0, 0}, "fireflies:firefly_bottle");
  ts.def("fireflies:firefly_bottle")
      .on_rightclick({0, 0, 0}, world().get_node({0, 0, 0}), player.get(), ItemStack(), PointedThing{});
  // Without the vessels module there is no empty glass bottle to leave behind, so the click
  // changes nothing.
  EXPECT_EQ(at({0, 0, 0}), "fireflies:firefly_bottle");
  EXPECT_EQ(at({0, 1, 0}), "air");
  EXPECT_EQ(at({0, 2, 0}), "air");
}

class WithVessels : public InsectsTest {
protected:
  WithVessels() : InsectsTest({}, {"vessels"}) {}
  void click(Pos p) {
    ts.def("fireflies:firefly_bottle").on_rightclick(p, world().get_node(p), player.get(), ItemStack(), PointedThing{});
  }
};

TEST_F(WithVessels, TheBottleReleasesTwoUpOrOneUpOrNotAtAll) {
  set({0, 0, 0}, "fireflies:firefly_bottle");
  click({0, 0, 0});
  EXPECT_EQ(at({0, 0, 0}), "vessels:glass_bottle");
  // With both cells above free, the firefly goes to the higher one.
  EXPECT_EQ(at({0, 2, 0}), "fireflies:firefly");
  EXPECT_EQ(world().get_timer({0, 2, 0})->timeout, 1);
  set({4, 0, 0}, "fireflies:firefly_bottle");
  set({4, 2, 0}, "default:stone");
  click({4, 0, 0});
  // The second cell is blocked here, so the firefly takes the one just above the bottle.
  EXPECT_EQ(at({4, 1, 0}), "fireflies:firefly");
  set({8, 0, 0}, "fireflies:firefly_bottle");
  set({8, 1, 0}, "default:stone");
  click({8, 0, 0});
  // A blocked first cell stops the release even though the second is free, and the bottle stays
  // full.
  EXPECT_EQ(at({8, 0, 0}), "fireflies:firefly_bottle");
  EXPECT_EQ(at({8, 2, 0}), "air");
}

TEST_F(Insects, ChunkCallbacksStartTimersOnlyWhereAnInsectStands) {
  auto butterfly = ts.api().mapgen().registry.decoration_id("butterflies:butterfly");
  auto low = ts.api().mapgen().registry.decoration_id("fireflies:firefly_low");
  auto high = ts.api().mapgen().registry.decoration_id("fireflies:firefly_high");
  // The ids are optionals and are dereferenced below, so all three must exist.
  ASSERT_TRUE(butterfly && low && high);
  set({0, 3, 0}, "butterflies:butterfly_red");
  set({4, 3, 0}, "fireflies:hidden_firefly");
  set({8, 4, 0}, "fireflies:hidden_firefly");
  set({12, 3, 0}, "default:stone"); // a later structure replaced the insect
  GenNotices notices;
  // A notice names the ground position, and the insect stands one node higher than its
  // place_offset_y: with an offset of 2, ground 0 gives y = 3. The higher fireflies have offset 3
  // and stand at y = 4.
  notices.decoration[*butterfly] = {{0, 0, 0}, {12, 0, 0}};
  notices.decoration[*low] = {{4, 0, 0}};
  notices.decoration[*high] = {{8, 0, 0}};
  ts.api().mapgen().run_generated({-32, -32, -32}, {47, 47, 47}, 1, notices);
  for (Pos p : {Pos{0, 3, 0}, Pos{4, 3, 0}, Pos{8, 4, 0}}) {
    ASSERT_TRUE(world().get_timer(p).has_value()) << p.x;
    EXPECT_EQ(world().get_timer(p)->timeout, 1);
  }
  // The callback looks at the node before starting a timer, so a notice alone isn't enough.
  EXPECT_FALSE(world().get_timer({12, 3, 0}).has_value());
}

class CreativeInsects : public InsectsTest {
protected:
  CreativeInsects() : InsectsTest({{"creative_mode", "true"}}) {}
};

TEST_F(CreativeInsects, PlacingTakesTheItemAndTheNetDoesNotWear) {
  set({0, 0, 0}, "default:stone");
  // Creative mode doesn't spare the insects: one of the three is still used up.
  EXPECT_EQ(place("fireflies:firefly 3", {0, 0, 0}).count(), 2);
  set({4, 0, 0}, "fireflies:firefly");
  EXPECT_FALSE(ts.def("fireflies:bug_net")
                   .on_use(ItemStack("fireflies:bug_net"), player.get(), PointedThing::node({4, 0, 0}, {4, 1, 0}))
                   .has_value());
  // Here the empty result doesn't mean a refusal: the firefly was caught, and only the wear is
  // left out.
  EXPECT_EQ(at({4, 0, 0}), "air");
}

} // namespace
