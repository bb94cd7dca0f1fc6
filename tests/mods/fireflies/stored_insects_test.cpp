// Insects in a stored world keep cycling after a restart.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// One run of a server over the world stored in `dir`. The test opens two of these in separate
// blocks, so the first has saved and closed before the second loads the same directory.
struct Session {
  explicit Session(const std::string& dir)
      : server(TestServerOptions{.modules = std::vector<std::string>{"vkt_init", "vkt_sounds", "default",
                                                                     "butterflies", "fireflies"},
                                 .world_dir = dir}),
        world(server.api().world()) {
    // With the clock stopped, the time of day a test sets still holds after many steps.
    server.api().clock().set_time_speed(0);
    world.set_active_positions_source([] { return std::vector<Vec3d>{{0, 0, 0}}; });
    world.emerge_area({0, -16, 0}, {15, 47, 15});
  }
  // The destructor body runs before the members are destroyed, so the server is still alive to
  // carry out the save.
  ~Session() { server.cmd("save"); }
  TestServer server;
  World& world;
};

} // namespace

TEST(StoredInsects, AButterflyKeepsCyclingAcrossARestart) {
  TempDir dir;
  const Pos cell{3, 40, 3};
  {
    Session s(dir.path());
    // Reading the area first gives a buffer that already has the right bounds; only its content is
    // then overwritten with air.
    VoxelBuffer empty = s.world.read_area({0, -16, 0}, {15, 47, 15});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    s.world.write_area(empty);
    s.server.api().clock().set_time_of_day(0.5);
    ASSERT_TRUE(s.world.set_node(cell - Pos{0, 1, 0}, Node{"default:stone", 0, 0}));
    const ItemDef& def = s.server.def("butterflies:butterfly_white");
    EXPECT_TRUE(def.on_place(ItemStack("butterflies:butterfly_white"), nullptr,
                             PointedThing::node(cell - Pos{0, 1, 0}, cell))
                    .empty());
    s.server.step(2, 1);
    EXPECT_EQ(s.world.get_node(cell).name, "butterflies:butterfly_white");
    ASSERT_TRUE(s.world.get_timer(cell).has_value());
    EXPECT_EQ(s.world.get_timer(cell)->timeout, 30);
  }
  {
    Session s(dir.path());
    // Nothing is placed in this session, so a timer found here can only have come from the saved
    // world.
    ASSERT_TRUE(s.world.get_timer(cell).has_value());
    s.server.api().clock().set_time_of_day(0.0); // night: it hides at its next run
    // The 31 outlasts the timeout of 30 checked before the restart, so the stored timer must run
    // out during this step.
    s.server.step(31, 1);
    EXPECT_EQ(s.world.get_node(cell).name, "butterflies:hidden_butterfly_white");
    s.server.api().clock().set_time_of_day(0.5);
    s.server.step(31, 1);
    EXPECT_EQ(s.world.get_node(cell).name, "butterflies:butterfly_white");
  }
}
