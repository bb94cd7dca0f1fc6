// The bones block: definition, ownership guards, punch-to-collect, taking
// the last stack, the sharing timer and a restart.
#include "bones_world.h"
#include "engine/server/engine.h"
#include "mods/default/sounds.h"

using namespace vk;

namespace {

using test::BonesWorld;
using test::bones_options;

// Ann's bones at (0,0,0) holding `count` distinct stacks of 2.
void ann_dies_with(BonesWorld& w, int count) {
  // Slot i of the bones ends up with test:item i, so a test can tell from the name which stack
  // moved. The lists must be filled before the death, because empty lists leave no bones.
  w.fill(*w.ann, count);
  w.die(*w.ann);
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(w.at({0, 0, 0}), "bones:bones");
  // Ann must be alive again to act on her bones, and the move puts her two nodes from the block
  // whatever the respawn position was.
  w.server.api().players().respawn(*w.ann);
  w.ann->set_pos({0, 0, -2});
}

// Moves one stack from a bones slot to a slot of the player's main list. The answer's moved field
// counts items, not stacks: 2 for a whole stack here, 0 for a refusal.
MoveAnswer take(BonesWorld& w, Player& who, int from, int to) {
  return w.actions().move(who, MoveRequest{.from = "node:0,0,0:main", .to = "main", .from_index = from, .to_index = to});
}

TEST_F(BonesWorld, TheNodeDefinition) {
  const ItemDef& d = server.def("bones:bones");
  EXPECT_EQ(d.description, "Bones");
  EXPECT_EQ(d.tiles, (std::vector<std::string>{"bones_top.png^[transform2", "bones_bottom.png", "bones_side.png",
                                               "bones_side.png", "bones_rear.png", "bones_front.png"}));
  EXPECT_EQ(d.paramtype2, ParamType2::facedir);
  EXPECT_EQ(d.groups, (Groups{{"dig_immediate", 2}}));
  EXPECT_EQ(d.sound.footstep.name, base_sounds::node_sound_gravel_defaults().footstep.name);
  EXPECT_EQ(d.sound.dug.name, "default_gravel_footstep");
  EXPECT_EQ(d.drop.kind, DropSpec::Kind::self);

  // An explosion leaves bones and their contents alone.
  ann_dies_with(*this, 2);
  // The blast handler answers with no drops, and the node and its first stack must still be there
  // after the call.
  EXPECT_TRUE(d.on_blast({0, 0, 0}, 5).empty());
  EXPECT_EQ(at({0, 0, 0}), "bones:bones");
  EXPECT_EQ(bones({0, 0, 0}).get(0).name(), "test:item0");
}

TEST_F(BonesWorld, AStrangerCanDoNothingAndIsToldNothing) {
  ann_dies_with(*this, 2);
  server.events.clear();
  // Gives Bob something to put in, so that the third move below fails on the ownership check and
  // not on an empty source slot.
  list(*bob, "main").set(5, ItemStack("test:item9"));
  EXPECT_FALSE(actions().dig(*bob, {0, 0, 0}).dug);
  EXPECT_EQ(take(*this, *bob, 0, 0).moved, 0);
  EXPECT_EQ(actions().move(*bob, {.from = "node:0,0,0:main", .to = "node:0,0,0:main", .from_index = 0, .to_index = 9}).moved, 0);
  EXPECT_EQ(actions().move(*bob, {.from = "main", .to = "node:0,0,0:main", .from_index = 5, .to_index = 9}).moved, 0);
  // Ann's successful punches get the same empty answer, so only the node and its slots can show
  // that Bob collected nothing.
  EXPECT_EQ(actions().punch(*bob, {0, 0, 0}), "");
  EXPECT_EQ(at({0, 0, 0}), "bones:bones");
  EXPECT_EQ(bones({0, 0, 0}).get(0), ItemStack("test:item0", 2));
  EXPECT_EQ(bones({0, 0, 0}).get(1), ItemStack("test:item1", 2));
  EXPECT_TRUE(chat_to("bob").empty());

  // Nobody puts anything in, not even the owner; the owner moves inside.
  EXPECT_EQ(actions().move(*ann, {.from = "node:0,0,0:main", .to = "node:0,0,0:main", .from_index = 0, .to_index = 9}).moved, 2);
  list(*ann, "main").set(0, ItemStack("test:item9"));
  EXPECT_EQ(actions().move(*ann, {.from = "main", .to = "node:0,0,0:main", .from_index = 0, .to_index = 20}).moved, 0);

  // A holder of protection_bypass counts as an owner.
  server.api().players().grant("bob", {"protection_bypass"}, "test");
  // Ann's move inside the bones took the stack from slot 0 to slot 9, which is why Bob takes from
  // 9.
  EXPECT_EQ(take(*this, *bob, 9, 10).moved, 2);
}

TEST_F(BonesWorld, TheOwnerDigsOnlyEmptyBones) {
  ann_dies_with(*this, 1);
  // Ownership is not enough to dig: the bones still hold one stack.
  EXPECT_FALSE(actions().dig(*ann, {0, 0, 0}).dug);
  ASSERT_EQ(take(*this, *ann, 0, 0).moved, 2);
  // Taking the last stack gave the bones item and removed the block.
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_EQ(list(*ann, "main").get(0), ItemStack("test:item0", 2));
  // The taken stack went to slot 0, so the bones item lands in the next free slot.
  EXPECT_EQ(list(*ann, "main").get(1), ItemStack("bones:bones"));

  // Bones placed by hand are nobody's and can be dug.
  world.set_node({2, 0, 0}, Node{"bones:bones"});
  EXPECT_TRUE(actions().dig(*bob, {2, 0, 0}).dug);
}

TEST_F(BonesWorld, TakingTheLastStackWithAFullMainListDropsTheBonesItem) {
  ann_dies_with(*this, 1);
  // Slot 0 stays free for the stack being taken. Once it is used, all 36 slots hold other items
  // and the bones item has no place to go.
  for (int i = 1; i < 36; ++i) list(*ann, "main").set(i, ItemStack("test:item40", 99));
  ASSERT_EQ(take(*this, *ann, 0, 0).moved, 2);
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_EQ(dropped_names(), (std::vector<std::string>{"bones:bones"}));
}

TEST_F(BonesWorld, PunchingCollectsUpToTheFirstStackThatDoesNotFit) {
  ann_dies_with(*this, 5);
  // Two free slots: the first two stacks fit, the third ends the moving.
  for (int i = 0; i < 34; ++i) list(*ann, "main").set(i, ItemStack("test:item41", 99));
  EXPECT_EQ(actions().punch(*ann, {0, 0, 0}), "");
  EXPECT_EQ(at({0, 0, 0}), "bones:bones");
  EXPECT_EQ(list(*ann, "main").get(34), ItemStack("test:item0", 2));
  EXPECT_EQ(list(*ann, "main").get(35), ItemStack("test:item1", 2));
  // Collected slots are emptied while the stack that did not fit keeps its slot; the remaining
  // stacks do not move up.
  EXPECT_TRUE(bones({0, 0, 0}).get(0).empty());
  EXPECT_EQ(bones({0, 0, 0}).get(2), ItemStack("test:item2", 2));
  EXPECT_TRUE(dropped_items().empty());

  // With room for everything the block turns into one bones item.
  for (int i = 0; i < 10; ++i) list(*ann, "main").set(i, ItemStack());
  // Slots 0 to 9 are free now: the three remaining stacks take 0, 1 and 2, and the bones item
  // takes 3.
  EXPECT_EQ(actions().punch(*ann, {0, 0, 0}), "");
  EXPECT_EQ(at({0, 0, 0}), "air");
  EXPECT_EQ(list(*ann, "main").get(0), ItemStack("test:item2", 2));
  EXPECT_EQ(list(*ann, "main").get(3), ItemStack("bones:bones"));

  // Hand-placed bones keep nothing and ignore punches.
  world.set_node({2, 0, 0}, Node{"bones:bones"});
  EXPECT_EQ(actions().punch(*ann, {2, 0, 0}), "");
  EXPECT_EQ(at({2, 0, 0}), "bones:bones");
}

TEST_F(BonesWorld, BonesAreSharedAtTheirAge) {
  ann_dies_with(*this, 1);
  // The node timer adds 10 s to the age at each run. After 1190 s the age is one run short of the
  // default limit of 1200, so Bob is still refused.
  server.step(1190, 0.5);
  EXPECT_EQ(meta({0, 0, 0}).get_string("owner"), "ann");
  EXPECT_EQ(meta({0, 0, 0}).get_string("time"), "1190");
  EXPECT_EQ(take(*this, *bob, 0, 0).moved, 0);
  server.step(10, 0.5);
  // Sharing clears the owner, which opens the bones to Bob, and ends the timer since there is
  // nothing left to count. The name survives only in the infotext.
  EXPECT_EQ(meta({0, 0, 0}).get_string("owner"), "");
  EXPECT_EQ(meta({0, 0, 0}).get_string("infotext"), "ann's old bones");
  EXPECT_FALSE(world.get_timer({0, 0, 0}));
  EXPECT_EQ(take(*this, *bob, 0, 0).moved, 2);
}

TEST_F(BonesWorld, BonesInACellProtectedAgainstTheOwnerStartOlder) {
  // The handler exempts Bob, so the cell is protected against Ann. Her own death cell takes the
  // bones all the same; protection only changes the starting age.
  protect({{0, 0, 0}}, "bob");
  ann_dies_with(*this, 1);
  // The start is the limit less the early time, which defaults to a quarter of the limit: 1200 -
  // 300 = 900. Another 300 s therefore share the bones.
  EXPECT_EQ(meta({0, 0, 0}).get_string("time"), "900");
  server.step(290, 0.5);
  EXPECT_EQ(meta({0, 0, 0}).get_string("owner"), "ann");
  server.step(10, 0.5);
  EXPECT_EQ(meta({0, 0, 0}).get_string("infotext"), "ann's old bones");
}

struct SharingCase {
  std::vector<std::pair<std::string, std::string>> settings;
  std::string infotext, time;
  bool timer;
};
// Not derived from BonesWorld, because the settings of a case must be known before the server is
// built. The test makes its own world instead.
struct Sharing : ::testing::TestWithParam<SharingCase> {};

// The sharing settings are read once at load; text that is not a number
// counts as the default.
TEST_P(Sharing, SettingsAndTheirFallbacks) {
  const SharingCase& c = GetParam();
  // A gtest fixture is abstract until TestBody is defined; the empty body lets W be used as a
  // plain local object.
  struct W : BonesWorld {
    explicit W(std::vector<std::pair<std::string, std::string>> s) : BonesWorld(bones_options(std::move(s))) {}
    void TestBody() override {}
  } w(c.settings);
  // Only a protected cell brings the early setting into play, so this has to come before the
  // death.
  w.protect({{0, 0, 0}}, "bob");
  ann_dies_with(w, 1);
  EXPECT_EQ(w.meta({0, 0, 0}).get_string("infotext"), c.infotext);
  EXPECT_EQ(w.meta({0, 0, 0}).get_string("time"), c.time);
  EXPECT_EQ(w.world.get_timer({0, 0, 0}).has_value(), c.timer);
}

// With a limit of 400 the early time falls back to 400 / 4 = 100, which gives a start of 300. An
// early time of 0 turns the head start off, so the age starts at 0 rather than 1200. A limit of 0
// turns sharing off: no age, no timer and a plain infotext.
INSTANTIATE_TEST_SUITE_P(
    Bones, Sharing,
    ::testing::Values(SharingCase{{}, "ann's fresh bones", "900", true},
                      SharingCase{{{"share_bones_time", "many"}}, "ann's fresh bones", "900", true},
                      SharingCase{{{"share_bones_time", "400"}}, "ann's fresh bones", "300", true},
                      SharingCase{{{"share_bones_time", "400"}, {"share_bones_time_early", "soon"}}, "ann's fresh bones", "300", true},
                      SharingCase{{{"share_bones_time_early", "0"}}, "ann's fresh bones", "0", true},
                      SharingCase{{{"share_bones_time", "0"}}, "ann's bones", "", false}));

TEST(BonesRestart, OwnerStacksAgeAndTimerSurvive) {
  // Declared outside the inner block so that the directory outlives the first server and the
  // second can open it.
  test::TempDir dir;
  {
    struct W : BonesWorld {
      explicit W(const std::string& d) : BonesWorld(bones_options({}, d)) {}
      void TestBody() override {}
    } w(dir.path());
    ann_dies_with(w, 3);
    w.server.step(600, 0.5);
    // The first server is shut down and then destroyed at the end of the block, before another one
    // uses the same world directory.
    w.server.engine().server.shutdown();
  }
  test::TestServer again(bones_options({}, dir.path()));
  World& world = again.api().world();
  again.api().players().join("bob")->set_pos({1, 0, -2}); // keeps the block loaded
  world.emerge_area({-1, -1, -1}, {1, 1, 1});
  ASSERT_EQ(world.get_node({0, 0, 0}).name, "bones:bones");
  const NodeMeta* meta = world.find_meta({0, 0, 0});
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->get_string("owner"), "ann");
  EXPECT_EQ(meta->get_string("time"), "600");
  EXPECT_EQ(meta->inventory().list("main")->get(2), ItemStack("test:item2", 2));
  ASSERT_TRUE(world.get_timer({0, 0, 0}));
  // The saved 600 s count on: 600 + 590 = 1190 is still Ann's, and one more timer run reaches
  // 1200.
  again.step(590, 0.5);
  EXPECT_EQ(world.find_meta({0, 0, 0})->get_string("owner"), "ann");
  again.step(10, 0.5);
  EXPECT_EQ(world.find_meta({0, 0, 0})->get_string("owner"), "");
  EXPECT_EQ(world.find_meta({0, 0, 0})->get_string("infotext"), "ann's old bones");
}

} // namespace
