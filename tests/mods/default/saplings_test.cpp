/*
 * Checks how saplings are placed and how they grow into bushes and trees. A bush sapling gets a
 * timer when it is set; when that fires, the sapling grows if it has light and soil, and otherwise
 * waits another 300 s. The first fixture supplies the nodes that the builders place and a helper
 * that plants with a short timer; the derived ones add tree saplings and run them under different
 * `mg_name` settings. Tests either plant and step the server, call a builder directly, or go
 * through the item's placement callback as a player would.
 */
#include "default_world.h"

#include "engine/content/registry.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "mods/default/trees.h"

using namespace vk;
using namespace vk::test;

namespace {

// Shared base of the sapling fixtures. The settings go on to the world fixture, so a derived class
// can choose them before the module's content is set up.
class Saplings : public DefaultWorldTest {
protected:
  // The empty default lets the test framework build this class without arguments, while derived
  // fixtures pass their own settings.
  explicit Saplings(std::vector<std::pair<std::string, std::string>> settings = {})
      : DefaultWorldTest(std::move(settings)) {
    ensure("default:tree", {{"tree", 1}, {"choppy", 2}});
    ensure("default:leaves", {{"leaves", 1}}).paramtype = ParamType::light;
    ensure("default:apple", {{"leafdecay_drop", 1}}).paramtype = ParamType::light;
    ensure("default:pine_tree", {{"tree", 1}});
    ensure("default:pine_needles", {{"leaves", 1}}).paramtype = ParamType::light;
    ensure("default:snow", {{"snowy", 1}}).paramtype = ParamType::light;
    ensure("default:jungletree", {{"tree", 1}});
    ensure("default:jungleleaves", {{"leaves", 1}}).paramtype = ParamType::light;
  }
  // A bush sapling on soil at p, its timer set to fire after `seconds`.
  void plant(Pos p, const std::string& sapling = "default:bush_sapling", double seconds = 1) {
    set(p - Pos{0, 1, 0}, "default:dirt");
    set(p, sapling);
    // Must follow the placing of the sapling: setting a bush sapling starts a timer of at least
    // 300 s, which this short one then replaces.
    world.start_timer(p, seconds);
  }
};

} // namespace

TEST_F(Saplings, ConstructionStartsTheGrowthTimer) {
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "default:bush_sapling");
  auto timer = world.get_timer({0, 1, 0});
  ASSERT_TRUE(timer);
  EXPECT_GE(timer->timeout, 300);
  EXPECT_LE(timer->timeout, 1500);
  // The cast drops a fraction, so the two sides are equal only for a whole number.
  EXPECT_EQ(timer->timeout, double(int(timer->timeout))); // whole seconds
}

TEST_F(Saplings, GrowInLightAfterTheTimerAndRetryInTheDark) {
  plant({0, 1, 0});
  plant({10, 1, 0});
  enclose({10, 1, 0});
  // Makes sure the enclosed cell really is dark. With enough light there, the second sapling would
  // grow too and the retry below could not be seen.
  ASSERT_LT(world.get_light({10, 1, 0}).value_or(0), 13);
  server.step(1.5);
  EXPECT_EQ(at({0, 1, 0}), "default:bush_stem");
  EXPECT_EQ(at({0, 2, 0}), "default:bush_leaves");
  EXPECT_TRUE(server.log.contains("A bush sapling grows into a bush at (0,1,0)"));
  EXPECT_EQ(at({10, 1, 0}), "default:bush_sapling");
  auto retry = world.get_timer({10, 1, 0});
  ASSERT_TRUE(retry);
  // The timer was planted with 1 s, so 300 shows that the failed attempt set a new one.
  EXPECT_DOUBLE_EQ(retry->timeout, 300);
  // Light comes in: it grows at its next firing.
  set({10, 2, 0}, "air");
  set({10, 3, 0}, "air");
  // Runs just past the 300 s retry, so the sapling gets one more try now that the cells above it
  // are open.
  server.step(301, 1);
  EXPECT_EQ(at({10, 1, 0}), "default:bush_stem");
}

TEST_F(Saplings, NoSoilNoGrowth) {
  set({0, 0, 0}, "default:sand");
  set({0, 1, 0}, "default:bush_sapling");
  world.start_timer({0, 1, 0}, 1);
  server.step(1.5);
  EXPECT_EQ(at({0, 1, 0}), "default:bush_sapling");
  // Missing soil is handled like missing light: the sapling stays and tries again after 300 s,
  // even though nothing shades it.
  EXPECT_DOUBLE_EQ(world.get_timer({0, 1, 0})->timeout, 300);
}

TEST_F(Saplings, ReplacedGrowthStepIsObeyed) {
  int calls = 0;
  // The function is swapped after the module has loaded. The timer has to look it up in the table
  // when it fires, not keep the one it saw at load time.
  table.grow_sapling = [&](Pos) { ++calls; };
  plant({0, 1, 0});
  server.step(1.5);
  EXPECT_EQ(calls, 1);
  // The replacement places nothing, so the sapling is still there; the timer itself leaves the
  // node to the growth step.
  EXPECT_EQ(at({0, 1, 0}), "default:bush_sapling");
}

TEST_F(Saplings, VoxelTrunkKeepsForeignNodesAndFillsOnlyFreeCells) {
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "default:bush_sapling");
  set({0, 3, 0}, "default:stone");
  set({1, 5, 1}, "default:stone");
  // Calls the builder directly, without timer, light or soil checks. The false asks for a tree
  // without apples, which the search at the end confirms.
  table.grow_tree({0, 1, 0}, false);
  EXPECT_EQ(at({0, 1, 0}), "default:tree");
  EXPECT_EQ(at({0, 2, 0}), "default:tree");
  // The stone in the way is kept and the trunk goes on above it at height 4, whereas the sapling
  // at height 1 gives way to the trunk.
  EXPECT_EQ(at({0, 3, 0}), "default:stone");
  EXPECT_EQ(at({0, 4, 0}), "default:tree");
  EXPECT_EQ(at({1, 5, 1}), "default:stone");
  EXPECT_EQ(at({1, 6, 1}), "default:leaves"); // crown core around the top
  auto found = world.find_nodes_in_area({-3, 0, -3}, {3, 9, 3}, {"default:apple"});
  EXPECT_TRUE(found.positions.empty());
}

TEST_F(Saplings, SnowyPineIsCappedWithSnow) {
  set({0, 0, 0}, "default:dirt");
  // The true asks for the snowy form. No snow lies nearby here, so the cap comes from this
  // argument alone.
  table.grow_pine_tree({0, 1, 0}, true);
  auto trunk = world.find_nodes_in_area({0, 1, 0}, {0, 20, 0}, {"default:pine_tree"});
  EXPECT_GE(trunk.positions.size(), 10u);
  auto snow = world.find_nodes_in_area({-3, 1, -3}, {3, 20, 3}, {"default:snow"});
  // Needed before the loop, which would pass without checking a thing if no snow were found.
  EXPECT_FALSE(snow.positions.empty());
  // Snow must rest on needles, trunk or other snow, never hang over an empty cell.
  for (const Pos& p : snow.positions) {
    const std::string below = at(p - Pos{0, 1, 0});
    EXPECT_TRUE(below == "default:pine_needles" || below == "default:snow" || below == "default:pine_tree") << below;
  }
}

TEST_F(Saplings, PlacementIntoGrassStoneTopAndChestClicks) {
  auto alice = join("alice");
  ItemDef& grass = ensure("test:tall_grass", {});
  grass.buildable_to = true;
  grass.walkable = false;
  ItemDef& chest = ensure("test:chest", {});
  int opened = 0;
  // Counts the clicks that reach the node and hands the stack back unchanged, so a drop in the
  // count can only come from placing.
  chest.on_rightclick = [&](Pos, const Node&, ObjectRef*, ItemStack s, const PointedThing&) {
    ++opened;
    return s;
  };
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "test:tall_grass");
  set({3, 0, 0}, "default:stone");
  set({6, 1, 0}, "test:chest");
  set({6, 0, 0}, "default:dirt");
  const ItemDef& sapling = *server.api().items().find("default:bush_sapling");
  ItemStack stack("default:bush_sapling", 5);
  // The two positions are the node pointed at and the cell in front of it. Grass may be built
  // over, so the sapling goes into the grass cell at height 1 and not above it, and the stack
  // falls from 5 to 4.
  stack = sapling.on_place(stack, alice.get(), PointedThing::node({0, 1, 0}, {0, 2, 0}));
  EXPECT_EQ(at({0, 1, 0}), "default:bush_sapling");
  EXPECT_EQ(stack.count(), 4);
  // Stone cannot be built over, so the sapling goes into the cell on top, leaving 3.
  stack = sapling.on_place(stack, alice.get(), PointedThing::node({3, 0, 0}, {3, 1, 0}));
  EXPECT_EQ(at({3, 1, 0}), "default:bush_sapling");
  EXPECT_TRUE(server.log.contains("alice places node default:bush_sapling at (3,1,0)"));
  // The click goes to the chest's own handler and nothing is placed, so the stack keeps its 3.
  stack = sapling.on_place(stack, alice.get(), PointedThing::node({6, 1, 0}, {6, 2, 0}));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(at({6, 2, 0}), "air");
  PlayerControls sneak;
  sneak.sneak = true;
  alice->set_controls(sneak);
  // Sneaking passes the handler by: the counter stays at 1, the sapling goes on top of the chest,
  // and 2 remain.
  stack = sapling.on_place(stack, alice.get(), PointedThing::node({6, 1, 0}, {6, 2, 0}));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(at({6, 2, 0}), "default:bush_sapling");
  EXPECT_EQ(stack.count(), 2);
  // No player: no click, but placement goes on.
  stack = sapling.on_place(stack, nullptr, PointedThing::node({6, 1, 0}, {7, 1, 0}));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(at({7, 1, 0}), "default:bush_sapling");
}

TEST_F(Saplings, ProtectedGrowthBoxRefusesWithAChatLine) {
  auto alice = join("alice");
  // An area of someone else's at height 3 and above.
  world.set_protection_handler([](const Pos& p, const std::string& name) { return p.y >= 3 && name != "bob"; });
  set({0, 0, 0}, "default:dirt");
  const ItemDef& sapling = *server.api().items().find("default:bush_sapling");
  ItemStack stack("default:bush_sapling", 3);
  // A bush box reaches 1 above: free.
  stack = sapling.on_place(stack, alice.get(), PointedThing::node({0, 0, 0}, {0, 1, 0}));
  // The box from height 1 ends at 2, just below the protected zone.
  EXPECT_EQ(at({0, 1, 0}), "default:bush_sapling");
  set({0, 1, 0}, "default:dirt");
  stack = sapling.on_place(stack, alice.get(), PointedThing::node({0, 1, 0}, {0, 2, 0}));
  // Height 2 itself is free, but the box grown from there would reach 3, where alice is shut out.
  // Placement is refused and the stack stays at 2.
  EXPECT_EQ(at({0, 2, 0}), "air");
  EXPECT_EQ(stack.count(), 2);
  bool told = false;
  // Looks for the text in the whole dump of each event, so the check does not depend on how a chat
  // event is laid out.
  for (const auto& e : server.events)
    if (e.dump().find("Bush Sapling will intersect protection on growth") != std::string::npos) told = true;
  EXPECT_TRUE(told);
}

namespace {

// Tree saplings as the catalogue defines them: their timer runs the table's growth step.
class TreeSaplings : public Saplings {
protected:
  explicit TreeSaplings(const std::string& mg_name = "v7") : Saplings({{"mg_name", mg_name}}) {
    for (const char* name : {"default:sapling", "default:pine_sapling", "default:acacia_sapling",
                             "default:aspen_sapling", "default:junglesapling"}) {
      // The reference leads to the registered definition, so the timer callback set below is in
      // force before a test plants anything.
      ItemDef& d = ensure(name, {{"sapling", 1}});
      d.paramtype = ParamType::light;
      d.walkable = false;
      d.on_timer = sapling_timer(table);
    }
    for (const char* name : {"default:acacia_tree", "default:aspen_tree", "default:cactus"}) ensure(name, {});
    for (const char* name : {"default:acacia_leaves", "default:aspen_leaves"})
      ensure(name, {{"leaves", 1}}).paramtype = ParamType::light;
  }
  // Counts the nodes of one name in a box that includes both corners: heights 2 to 6 over one
  // position make five cells.
  int count(Pos a, Pos b, const std::string& name) const {
    return int(world.find_nodes_in_area(a, b, {name}).positions.size());
  }
};

class V6Saplings : public TreeSaplings {
protected:
  V6Saplings() : TreeSaplings("v6") {}
};

} // namespace

TEST_F(TreeSaplings, EveryKindGrowsFromItsSchematicOutsideV6) {
  const std::pair<const char*, const char*> kinds[] = {{"default:sapling", "default:tree"},
                                                       {"default:pine_sapling", "default:pine_tree"},
                                                       {"default:acacia_sapling", "default:acacia_tree"},
                                                       {"default:aspen_sapling", "default:aspen_tree"},
                                                       {"default:junglesapling", "default:jungletree"}};
  // The saplings stand 12 apart, from x = -24 to 24, so one step can grow all five without the
  // trees running into each other.
  int x = -24;
  for (const auto& [sapling, trunk] : kinds) {
    plant({x, 1, 0}, sapling);
    x += 12;
  }
  server.step(1.5);
  x = -24;
  for (const auto& [sapling, trunk] : kinds) {
    EXPECT_EQ(at({x, 1, 0}), trunk) << sapling;
    EXPECT_GE(count({x, 2, 0}, {x, 6, 0}, trunk), 2) << sapling; // the acacia leans out above 3
    EXPECT_EQ(at({x, 0, 0}), "default:dirt") << sapling; // the soil stays
    x += 12;
  }
  EXPECT_TRUE(server.log.contains("A sapling grows into a tree at (-24,1,0)"));
  // The aspen is the fourth kind, so it stands at -24 + 3 * 12 = 12.
  EXPECT_TRUE(server.log.contains("An aspen sapling grows into a tree at (12,1,0)"));
}

TEST_F(TreeSaplings, SnowNearAPineSaplingGrowsASnowyPine) {
  plant({0, 1, 0}, "default:pine_sapling");
  set({1, 0, 1}, "default:snow");
  // The same sapling 12 nodes away from the snow serves as the comparison.
  plant({12, 1, 0}, "default:pine_sapling");
  server.step(1.5);
  // The box starts at height 2, so the snow placed at height 0 to trigger the snowy form is not
  // counted.
  EXPECT_GT(count({-3, 2, -3}, {3, 16, 3}, "default:snow"), 0);
  EXPECT_EQ(count({9, 2, -3}, {15, 16, 3}, "default:snow"), 0);
}

TEST_F(TreeSaplings, LargeCactusBuilder) {
  set({0, 0, 0}, "default:sand");
  // Runs the builder alone, with no seedling or timer. The plant must begin in the given cell and
  // leave the sand under it untouched.
  table.grow_large_cactus({0, 1, 0});
  EXPECT_EQ(at({0, 1, 0}), "default:cactus");
  EXPECT_GE(count({-2, 1, -2}, {2, 6, 2}, "default:cactus"), 7);
  EXPECT_EQ(at({0, 0, 0}), "default:sand");
}

TEST_F(V6Saplings, OneAppleSaplingInFourBearsApples) {
  int with_apples = 0;
  const int trees = 16;
  for (int i = 0; i < trees; ++i) {
    // Lays 16 saplings out in a 4 by 4 grid with 14 nodes between them; number 5, for instance,
    // stands at x = -14, z = -14. The second loop must use the same formula to find them again.
    const int x = -28 + (i % 4) * 14, z = -28 + (i / 4) * 14;
    plant({x, 1, z}, "default:sapling");
  }
  server.step(1.5);
  for (int i = 0; i < trees; ++i) {
    const int x = -28 + (i % 4) * 14, z = -28 + (i / 4) * 14;
    EXPECT_EQ(at({x, 1, z}), "default:tree");
    // The box reaches 2 nodes to each side, far from the next tree, so no apple is counted twice.
    if (count({x - 2, 1, z - 2}, {x + 2, 8, z + 2}, "default:apple") > 0) ++with_apples;
  }
  EXPECT_GT(with_apples, 0);
  // The bound is 9, so 1 to 8 bearing trees out of 16 are accepted. That leaves room on both sides
  // of the 4 that one in four would give.
  EXPECT_LT(with_apples, trees / 2 + 1);
}

TEST_F(V6Saplings, JungleTreeGrowsRootsAndPineNeedles) {
  plant({0, 1, 0}, "default:junglesapling");
  plant({14, 1, 0}, "default:pine_sapling");
  server.step(1.5);
  // The numbers here are lower bounds for trunk and crown, so the test does not pin down an exact
  // tree shape.
  EXPECT_GE(count({0, 1, 0}, {0, 13, 0}, "default:jungletree"), 8);
  EXPECT_GT(count({-3, 1, -3}, {3, 15, 3}, "default:jungleleaves"), 20);
  EXPECT_GE(count({14, 1, 0}, {14, 14, 0}, "default:pine_tree"), 10);
  EXPECT_GT(count({11, 8, -3}, {17, 17, 3}, "default:pine_needles"), 20);
  // No snow was laid near this pine, so it must grow in its plain form.
  EXPECT_EQ(count({11, 1, -3}, {17, 17, 3}, "default:snow"), 0);
}
