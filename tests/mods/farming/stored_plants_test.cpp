// Plants in stored worlds: a field whose blocks are away grows on when they
// come back and after a restart; worlds stored before the plants had timers
// get them once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "farming_world.h"
#include "mods/farming/farming_table.h"
#include "support/test_server.h"

using namespace vk;
using namespace vk::test;

namespace {

constexpr double kGameDay = 1200;

struct Session {
  explicit Session(const std::string& dir, std::vector<std::string> modules = farming_modules())
      : server(TestServerOptions{.modules = std::move(modules), .settings = {{"mg_name", "singlenode"}}, .world_dir = dir}),
        world(server.api().world()) {
    server.api().clock().set_time_speed(0);
    server.api().clock().set_time_of_day(0.5);
    near_origin(true);
    world.emerge_area({0, -16, 0}, {15, 47, 15});
  }
  ~Session() { server.cmd("save"); }
  void near_origin(bool near) {
    world.set_active_positions_source([near] {
      return std::vector<Vec3d>{near ? Vec3d{0, 0, 0} : Vec3d{5000, 0, 5000}};
    });
  }
  void set(Pos p, const std::string& name, uint8_t param2 = 0) { ASSERT_TRUE(world.set_node(p, Node{name, 0, param2})); }
  std::string at(Pos p) { return world.get_node(p).name; }
  TestServer server;
  World& world;
};

// A shaded bed of wet farmland with its water walled in.
void build_bed(Session& s, const std::string& soil = "farming:soil_wet") {
  VoxelBuffer empty = s.world.read_area({0, -16, 0}, {15, 47, 15});
  std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
  s.world.write_area(empty);
  for (int x = 0; x <= 4; ++x)
    for (int z = 0; z <= 4; ++z) s.set({x, -1, z}, "default:stone");
  s.set({1, 0, 1}, soil);
  s.set({1, 0, 3}, "default:water_source");
  for (Pos wall : {Pos{0, 0, 3}, Pos{2, 0, 3}, Pos{1, 0, 4}, Pos{1, 0, 2}, Pos{1, 1, 3}}) s.set(wall, "default:stone");
  s.set({1, 3, 1}, "default:stone"); // shade: light 14 at the plant
}

} // namespace

TEST(StoredPlants, AFieldAwayForADayGrowsOnWhenItComesBackAndAfterARestart) {
  TempDir dir;
  {
    Session s(dir.path());
    build_bed(s);
    auto& farming = *s.server.api().modules().table<FarmingTable>("farming");
    auto placed = farming.place_seed(ItemStack("farming:seed_wheat"), nullptr, PointedThing::node({1, 0, 1}, {1, 1, 1}),
                                     "farming:seed_wheat");
    ASSERT_TRUE(placed);
    ASSERT_EQ(s.at({1, 1, 1}), "farming:seed_wheat");
    // Nobody near: the blocks go and stay away for a game day.
    s.near_origin(false);
    s.server.step(1);
    s.world.unload_unused_blocks(0);
    ASSERT_FALSE(s.world.loaded_block({0, 0, 0}));
    s.server.step(kGameDay, 1);
    ASSERT_FALSE(s.world.loaded_block({0, 0, 0}));
    // Back again: the overdue timer fires at once.
    s.near_origin(true);
    s.world.emerge_area({0, -16, 0}, {15, 47, 15});
    s.server.step(1);
    EXPECT_EQ(s.at({1, 1, 1}), "farming:wheat_1");
    EXPECT_EQ(s.world.get_node({1, 1, 1}).param2, 3);
    ASSERT_TRUE(s.world.get_timer({1, 1, 1}));
  }
  {
    Session s(dir.path());
    ASSERT_TRUE(s.world.get_timer({1, 1, 1}));
    ASSERT_EQ(s.world.get_light({1, 1, 1}), 14);
    s.server.step(300, 1);
    EXPECT_EQ(s.at({1, 1, 1}), "farming:wheat_2");
  }
}

TEST(StoredPlants, AWorldFromBeforeTheTimersGetsThemOnce) {
  TempDir dir;
  std::vector<std::string> without = {"vkt_init", "vkt_sounds", "default"};
  {
    Session s(dir.path(), without);
    build_bed(s, "default:dirt");
    // A plant of an older version, stored without a timer.
    write_stored_name(s.world, {1, 1, 1}, "farming:wheat_3");
    ASSERT_FALSE(s.world.get_timer({1, 1, 1}));
    s.server.step(1);
  }
  {
    Session s(dir.path());
    auto timer = s.world.get_timer({1, 1, 1});
    ASSERT_TRUE(timer);
    EXPECT_GE(timer->timeout, 40);
    EXPECT_LE(timer->timeout, 80);
    s.world.stop_timer({1, 1, 1});
    s.server.step(1);
  }
  {
    Session s(dir.path());
    EXPECT_EQ(s.at({1, 1, 1}), "farming:wheat_3");
    EXPECT_FALSE(s.world.get_timer({1, 1, 1})); // the load rule ran once only
  }
}
