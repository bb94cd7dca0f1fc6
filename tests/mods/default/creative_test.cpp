// Creative play as the base module asks it: through the `creative` module's
// table, and not at all while that module is absent.
#include "default_world.h"

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "mods/creative/creative_table.h"

using namespace vk;
using namespace vk::test;

namespace {

class BaseCreative : public DefaultWorldTest {
protected:
  BaseCreative() : DefaultWorldTest({{"creative_mode", "true"}}) {}
  // A creative module that answers true for the named player only.
  void creative_for(const std::string& player) {
    auto creative = std::make_shared<CreativeTable>();
    creative->is_enabled_for = [player](const std::string& name) { return name == player; };
    server.api().modules().set_table("creative", creative);
  }
  ItemStack place(const std::string& item, ObjectRef* placer, Pos under, Pos above, int count = 5) {
    return server.api().items().find(item)->on_place(ItemStack(item, count), placer, PointedThing::node(under, above));
  }
};

} // namespace

TEST_F(BaseCreative, WithoutTheCreativeModuleEverySaplingAndCoralCostsAnItem) {
  // The world setting alone is the creative module's to read.
  auto alice = join("alice");
  set({0, 0, 0}, "default:dirt");
  EXPECT_EQ(place("default:sapling", alice.get(), {0, 0, 0}, {0, 1, 0}).count(), 4);
  set({2, 0, 0}, "default:coral_skeleton");
  set({2, 1, 0}, "default:water_source");
  EXPECT_EQ(place("default:coral_green", alice.get(), {2, 0, 0}, {2, 1, 0}).count(), 4);
  EXPECT_EQ(at({2, 0, 0}), "default:coral_green");
}

TEST_F(BaseCreative, ThePlayerTheCreativeModuleNamesKeepsTheItem) {
  creative_for("alice");
  auto alice = join("alice");
  auto bob = join("bob");
  set({0, 0, 0}, "default:dirt");
  set({2, 0, 0}, "default:dirt");
  EXPECT_EQ(place("default:bush_sapling", alice.get(), {0, 0, 0}, {0, 1, 0}).count(), 5);
  EXPECT_EQ(at({0, 1, 0}), "default:bush_sapling");
  EXPECT_EQ(place("default:bush_sapling", bob.get(), {2, 0, 0}, {2, 1, 0}).count(), 4);
  // Without a placer the empty name is asked.
  set({4, 0, 0}, "default:dirt");
  EXPECT_EQ(place("default:bush_sapling", nullptr, {4, 0, 0}, {4, 1, 0}).count(), 4);
  for (int x : {6, 8}) {
    set({x, 0, 0}, "default:coral_skeleton");
    set({x, 1, 0}, "default:water_source");
  }
  EXPECT_EQ(place("default:coral_pink", alice.get(), {6, 0, 0}, {6, 1, 0}).count(), 5);
  EXPECT_EQ(place("default:coral_pink", bob.get(), {8, 0, 0}, {8, 1, 0}).count(), 4);
}

TEST_F(BaseCreative, SaplingPlacementRunsEveryPlaceCallback) {
  struct Seen {
    Pos pos;
    std::string placed, replaced, placer;
    int stack_count;
  };
  std::vector<Seen> seen;
  auto record = [&seen](bool keep) {
    return [&seen, keep](Pos pos, const Node& n, ObjectRef* placer, const Node& old, const ItemStack& stack,
                         const PointedThing&) {
      seen.push_back({pos, n.name, old.name, placer ? placer->player_name() : "", stack.count()});
      return keep;
    };
  };
  Actions& actions = server.api().actions();
  actions.register_on_placenode(record(false));
  auto alice = join("alice");
  ItemDef& grass = ensure("test:tall_grass", {});
  grass.buildable_to = true;
  set({0, 0, 0}, "default:dirt");
  set({0, 1, 0}, "test:tall_grass");
  EXPECT_EQ(place("default:sapling", alice.get(), {0, 1, 0}, {0, 2, 0}).count(), 4);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].pos, (Pos{0, 1, 0}));
  EXPECT_EQ(seen[0].placed, "default:sapling");
  EXPECT_EQ(seen[0].replaced, "test:tall_grass");
  EXPECT_EQ(seen[0].placer, "alice");
  EXPECT_EQ(seen[0].stack_count, 5); // asked before the item is taken

  // One callback that keeps the item is enough, and the others still run.
  actions.register_on_placenode(record(true));
  actions.register_on_placenode(record(false));
  set({3, 0, 0}, "default:dirt");
  EXPECT_EQ(place("default:sapling", alice.get(), {3, 0, 0}, {3, 1, 0}).count(), 5);
  EXPECT_EQ(seen.size(), 1u + 3u);
  // A refused placement (the front cell holds the sapling now) runs none.
  EXPECT_EQ(place("default:sapling", alice.get(), {3, 0, 0}, {3, 1, 0}).count(), 5);
  EXPECT_EQ(seen.size(), 4u);
}
