/*
 * Checks how leaves vanish once their trunk is gone. Setting a trunk to air starts timers on the
 * leaves of its record within the record's radius; when a timer fires, a leaf with a matching
 * trunk still in reach stays and goes idle, and otherwise it turns to air and leaves its drops.
 * The first fixture registers a small record over test nodes, and the second measures the radii of
 * the base module's own records under two `mg_name` settings. The tests place nodes, cut a trunk,
 * then step the server 13 s, long enough for the timers started by the cut to have fired.
 */
#include "default_world.h"

#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "mods/default/leafdecay.h"

using namespace vk;
using namespace vk::test;

namespace {

// One record ties the trunk to the leaves and the fruit with radius 2. The other trunk is in the
// same tree group but outside the record, so it can show that the group alone holds no leaves.
class LeafDecay : public DefaultWorldTest {
protected:
  LeafDecay() {
    ensure("test:trunk", {{"tree", 1}});
    ensure("test:other_trunk", {{"tree", 1}});
    ItemDef& leaves = ensure("test:leaves", {{"leaves", 1}});
    leaves.paramtype = ParamType::light;
    // A sapling always, and the leaf itself, which decay never drops.
    leaves.drop.kind = DropSpec::Kind::list;
    leaves.drop.entries = {{{"test:sapling"}, 1, {}}, {{"test:leaves"}, 1, {}}};
    // This group is what lets a decayed node drop itself, although its name is in the record's
    // leaf list.
    ItemDef& fruit = ensure("test:fruit", {{"leafdecay_drop", 1}});
    fruit.paramtype = ParamType::light;
    // Has to come after the nodes are registered, since a record naming an unknown leaf throws.
    table.register_leafdecay({{"test:trunk"}, {"test:leaves", "test:fruit"}, 2});
  }
  // Items lying in the world as dropped items.
  int drops_of(const std::string& item) {
    int n = 0;
    for (const auto& obj : server.api().objects().objects_in_radius({0, 0, 0}, 40)) {
      // The cast gives null for an object that is not an `Entity`, and the next line skips it
      // along with entities of other types.
      const auto* e = dynamic_cast<const Entity*>(obj.get());
      if (!e || e->type_name() != kItemEntityName) continue;
      const ItemStack stack = item_entity::get_item(*e);
      // Adds up stack counts rather than entities, so the total is the same whether the items lie
      // singly or in one stack.
      if (stack.name() == item) n += stack.count();
    }
    return n;
  }
};

} // namespace

TEST_F(LeafDecay, LeavesOfACutTreeDecayAndDropAllButLeaves) {
  set({0, 0, 0}, "test:trunk");
  set({0, 1, 0}, "test:trunk");
  set({1, 1, 0}, "test:leaves");
  set({2, 2, 0}, "test:leaves");
  set({0, 2, 1}, "test:fruit");
  set({0, 4, 0}, "test:leaves"); // 3 above the lower trunk, 3 above the upper: never reached
  set({0, 1, 0}, "air");
  // The lower trunk still holds every leaf within 2 of it: timers run, leaves stay.
  EXPECT_TRUE(world.get_timer({1, 1, 0}));
  server.step(13);
  EXPECT_EQ(at({1, 1, 0}), "test:leaves");
  EXPECT_FALSE(world.get_timer({1, 1, 0})); // idle again, not re-armed
  set({0, 0, 0}, "air");
  EXPECT_TRUE(world.get_timer({1, 1, 0}));
  // This leaf is 3 nodes from the upper trunk and 4 from the lower, so with radius 2 neither cut
  // starts a timer for it.
  EXPECT_FALSE(world.get_timer({0, 4, 0})); // farther than the radius from every removed trunk
  server.step(13);
  EXPECT_EQ(at({1, 1, 0}), "air");
  // This leaf is 2 off the lower trunk on both x and y, about 2.8 in a straight line. That it
  // decays with radius 2 means the reach is counted per axis, as a cube and not a ball.
  EXPECT_EQ(at({2, 2, 0}), "air");
  EXPECT_EQ(at({0, 2, 1}), "air");
  EXPECT_EQ(at({0, 4, 0}), "test:leaves");
  EXPECT_EQ(drops_of("test:leaves"), 0);
  EXPECT_EQ(drops_of("test:fruit"), 1); // its own leaf name, but marked to drop
  // Two leaves decayed and each gave its sapling entry, while the leaf entry of the same drop list
  // was held back.
  EXPECT_EQ(drops_of("test:sapling"), 2);
}

// Placing leaves by hand writes 1 into `param2`, and decay passes over leaves so marked. Sneaking,
// or having no player, leaves it at 0.
TEST_F(LeafDecay, PlacedLeavesStayUnlessPlacedSneaking) {
  auto alice = join("alice");
  ItemStack stack("test:leaves");
  set({0, 0, 0}, "test:trunk");
  set({1, 0, 0}, "test:leaves");
  // `set` puts the node down without a player, so the after-place step has to be called by hand
  // with the player whose controls it reads.
  table.after_place_leaves({1, 0, 0}, alice.get(), stack, PointedThing::node({1, -1, 0}, {1, 0, 0}));
  EXPECT_EQ(world.get_node({1, 0, 0}).param2, 1);
  PlayerControls sneaking;
  sneaking.sneak = true;
  alice->set_controls(sneaking);
  set({0, 1, 0}, "test:leaves");
  table.after_place_leaves({0, 1, 0}, alice.get(), stack, PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(world.get_node({0, 1, 0}).param2, 0);
  set({-1, 0, 0}, "test:leaves");
  table.after_place_leaves({-1, 0, 0}, nullptr, stack, PointedThing::nothing()); // no player: unmarked
  EXPECT_EQ(world.get_node({-1, 0, 0}).param2, 0);
  set({0, 0, 0}, "air");
  // All three leaves are one node from the trunk just cut, so the mark alone decides which of them
  // stays.
  server.step(13);
  EXPECT_EQ(at({1, 0, 0}), "test:leaves");
  EXPECT_EQ(at({0, 1, 0}), "air");
  EXPECT_EQ(at({-1, 0, 0}), "air");
}

TEST_F(LeafDecay, RunningTimersAreLeftAloneAndOtherKindsDoNotHold) {
  set({0, 0, 0}, "test:trunk");
  set({0, 0, 1}, "test:trunk");
  set({1, 0, 0}, "test:leaves");
  set({-1, 0, 0}, "test:other_trunk"); // not of this record: holds nothing
  world.start_timer({1, 0, 0}, 100);
  set({0, 0, 0}, "air");
  // The first cut must not shorten or restart the timer that was already running on the leaf.
  EXPECT_DOUBLE_EQ(world.get_timer({1, 0, 0})->timeout, 100);
  set({0, 0, 1}, "air");
  // Passes the 100 s timer. Both trunks of the record are gone by now, and the other trunk, 2
  // nodes away and so within the radius, does not save the leaf.
  server.step(101);
  EXPECT_EQ(at({1, 0, 0}), "air");
}

// Each line spoils one part of a record: no trunks, no leaves, a radius of 0, and a leaf name that
// is not registered. All four are refused with an exception.
TEST_F(LeafDecay, IncompleteRecordsStopLoading) {
  EXPECT_THROW(table.register_leafdecay({{}, {"test:leaves"}, 2}), ModuleLoadError);
  EXPECT_THROW(table.register_leafdecay({{"test:trunk"}, {}, 2}), ModuleLoadError);
  EXPECT_THROW(table.register_leafdecay({{"test:trunk"}, {"test:leaves"}, 0}), ModuleLoadError);
  EXPECT_THROW(table.register_leafdecay({{"test:trunk"}, {"test:no_such_leaves"}, 1}), ModuleLoadError);
}

namespace {

// The base module's own records, with the generator kind they were loaded under.
class BaseLeafDecay : public DefaultWorldTest {
protected:
  explicit BaseLeafDecay(const std::string& mg_name = "v7") : DefaultWorldTest({{"mg_name", mg_name}}) {}

  struct Record {
    const char* trunk;
    const char* leaf;
    int radius;
  };
  // For each record, a leaf beside a trunk that is cut while a second trunk
  // stands `radius` away (the leaf stays) or one node farther (it decays).
  void expect_radii(const std::vector<Record>& records) {
    // Each record gets a column of its own, 6 nodes from the next, with its two leaves 8 apart in
    // z. For radius 3 the holding trunk stands at z = 3 for the leaf at 0, and at z = 12 for the
    // leaf at 8. The nearest foreign trunk is 5 away, so a radius above 4 would need wider
    // spacing.
    int x = -30;
    for (const Record& r : records) {
      for (int extra : {0, 1}) {
        const Pos leaf{x, 0, extra * 8};
        set(leaf, r.leaf);
        set(leaf + Pos{0, 0, r.radius + extra}, r.trunk);
        set(leaf - Pos{0, 1, 0}, r.trunk);
        set(leaf - Pos{0, 1, 0}, "air");
        // Without this check, a leaf that was never given a timer would pass as one that was held.
        ASSERT_TRUE(world.get_timer(leaf)) << r.leaf;
      }
      x += 6;
    }
    server.step(13);
    // Walks the columns again in the same order, so the start and the stride must match those of
    // the first loop.
    x = -30;
    for (const Record& r : records) {
      EXPECT_EQ(at({x, 0, 0}), r.leaf) << "held within " << r.radius;
      EXPECT_EQ(at({x, 0, 8}), "air") << r.leaf << " beyond " << r.radius;
      x += 6;
    }
  }
};

// The test framework builds fixtures without arguments, so the other setting needs a class of its
// own.
class BaseLeafDecayV6 : public BaseLeafDecay {
protected:
  BaseLeafDecayV6() : BaseLeafDecay("v6") {}
};

} // namespace

TEST_F(BaseLeafDecay, EachTreeAndBushKeepsItsLeavesWithinItsRadius) {
  expect_radii({{"default:tree", "default:leaves", 3},
                {"default:tree", "default:apple", 3},
                {"default:jungletree", "default:jungleleaves", 2},
                {"default:pine_tree", "default:pine_needles", 3},
                {"default:acacia_tree", "default:acacia_leaves", 2},
                {"default:aspen_tree", "default:aspen_leaves", 3},
                {"default:bush_stem", "default:bush_leaves", 1},
                {"default:acacia_bush_stem", "default:acacia_bush_leaves", 1},
                {"default:pine_bush_stem", "default:pine_bush_needles", 1}});
}

// Under "v6" the apple tree holds within 2 and the jungle tree within 3, the reverse of the test
// above, while the pine keeps 3.
TEST_F(BaseLeafDecayV6, TheAppleAndJungleTreesSwapTheirRadii) {
  expect_radii({{"default:tree", "default:leaves", 2},
                {"default:jungletree", "default:jungleleaves", 3},
                {"default:pine_tree", "default:pine_needles", 3}});
}

TEST_F(BaseLeafDecay, ATrunkOfAnotherKindHoldsNothingAndBlueberryLeavesNeverDecay) {
  set({0, 0, 0}, "default:pine_needles");
  set({1, 0, 0}, "default:tree"); // an apple trunk beside the needles
  set({0, -1, 0}, "default:pine_tree");
  set({0, -1, 0}, "air");
  set({5, 0, 0}, "default:blueberry_bush_leaves");
  set({5, -1, 0}, "default:bush_stem");
  set({5, -1, 0}, "air");
  // No timer at all, although the stem directly below was just removed: cutting a bush stem does
  // not reach blueberry leaves.
  EXPECT_FALSE(world.get_timer({5, 0, 0}));
  server.step(13);
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_EQ(at({5, 0, 0}), "default:blueberry_bush_leaves");
}
