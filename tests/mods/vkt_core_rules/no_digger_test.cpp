// Digs that nobody does, with every module of the game loaded: their dig
// operations, after-dig operations, drop handler and dig callbacks all take
// the absent digger, and the drops lie in the world.
#include "rules_fixture.h"

using namespace vk;

namespace {

class NoDigger : public ::testing::Test {
protected:
  NoDigger() {
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
    ts.engine().clock.set_time_speed(0);
    ts.engine().clock.set_time_of_day(0.5);
  }
  World& world() { return ts.api().world(); }
  std::string name_at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  size_t objects_near(const Pos& p) { return ts.api().objects().objects_in_radius(to_real(p), 0.9).size(); }

  test::TestServer ts{{.settings = {{"mg_name", "singlenode"}}}};
};

TEST_F(NoDigger, VinesIceAndCaneColumnsAreDugByNobody) {
  Actions& actions = ts.api().actions();
  set({1, 5, 0}, "vkt_core:stone");
  for (int y = 5; y >= 2; --y) set({0, y, 0}, "vkt_core:vine", 2);
  const ItemDef* vine = ts.api().items().find("vkt_core:vine");
  ASSERT_TRUE(vine && vine->on_dig);
  EXPECT_TRUE(vine->on_dig({0, 5, 0}, world().get_node({0, 5, 0}), nullptr));
  for (int y = 5; y >= 2; --y) EXPECT_EQ(name_at({0, y, 0}), "air") << y;

  set({3, 4, 0}, "vkt_core:stone");
  set({3, 5, 0}, "vkt_core:ice");
  EXPECT_TRUE(actions.node_dig({3, 5, 0}, world().get_node({3, 5, 0}), nullptr));
  EXPECT_EQ(name_at({3, 5, 0}), "vkt_core:water_source");

  set({6, 4, 0}, "vkt_core:sand");
  set({6, 5, 0}, "vkt_core:reeds");
  set({6, 6, 0}, "vkt_core:reeds");
  EXPECT_TRUE(actions.node_dig({6, 5, 0}, world().get_node({6, 5, 0}), nullptr));
  EXPECT_EQ(name_at({6, 6, 0}), "air");
  EXPECT_EQ(objects_near({6, 5, 0}), 1u); // the dug cane, from the drop handler
  EXPECT_EQ(objects_near({6, 6, 0}), 1u); // the cane above, from the column callback
}

TEST_F(NoDigger, SpreadingMyceliumDigsASugarCaneThroughEveryDigCallback) {
  set({0, 5, 0}, "vkt_core:dirt");
  set({1, 5, 0}, "vkt_core:mycelium");
  set({0, 6, 0}, "vkt_core:reeds");
  set({0, 7, 0}, "vkt_core:reeds");
  for (const PeriodicRule* r : world().node_rules().periodic_rules())
    if (r->label == "Grass Block and Mycelium spread") r->action({0, 5, 0}, world().get_node({0, 5, 0}));
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:mycelium");
  EXPECT_EQ(name_at({0, 6, 0}), "air");
  EXPECT_EQ(name_at({0, 7, 0}), "air");
  EXPECT_EQ(objects_near({0, 6, 0}), 1u);
  EXPECT_EQ(objects_near({0, 7, 0}), 1u);
}

} // namespace
