#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

int taxicab(Pos a, Pos b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z); }

} // namespace

// One source in a lightless box: exactly the cells within taxicab distance 13
// are lit, each with 14 minus the distance.
TEST_F(MapTest, LightOracleOfOneSource) {
  emerge({-32, -32, -32}, {31, 31, 31});
  const Pos lamp{1, 2, 3};
  ASSERT_TRUE(world.set_node(lamp, Node{"t:lamp"}));
  int wrong = 0;
  for (int z = -18; z <= 18; ++z)
    for (int y = -18; y <= 18; ++y)
      for (int x = -18; x <= 18; ++x) {
        Pos p = lamp + Pos{x, y, z};
        int d = taxicab(p, lamp);
        int expect = d <= 13 ? 14 - d : 0;
        if (*world.get_light(p, 0.0) != expect && ++wrong < 5)
          ADD_FAILURE() << pos_to_string(p) << " has " << *world.get_light(p, 0.0) << ", expected " << expect;
      }
  EXPECT_EQ(wrong, 0);
  // Taking it away leaves the box dark again.
  ASSERT_TRUE(world.remove_node(lamp));
  for (int d = 0; d <= 14; ++d) EXPECT_EQ(*world.get_light(lamp + Pos{d, 0, 0}, 0.0), 0);
}

TEST_F(MapTest, SunlightFallsThroughSunlightPassingNodesAndDaylightFollowsTheClock) {
  emerge({0, 0, 0}, {15, 47, 15});
  // Open sky above the top block: the column is sunlit all the way down.
  EXPECT_EQ(*world.get_light({5, 0, 5}, 0.5), 15);
  EXPECT_EQ(*world.get_light({5, 0, 5}, 0.0), 0);
  // A glass roof passes sunlight unchanged; a stone roof casts shade.
  world.set_node({5, 40, 5}, Node{"t:glass"});
  EXPECT_EQ(*world.get_light({5, 10, 5}, 0.5), 15);
  world.set_node({6, 40, 6}, Node{"t:stone"});
  EXPECT_EQ(*world.get_light({6, 39, 6}, 0.5), 14);
  EXPECT_EQ(*world.get_light({6, 10, 6}, 0.5), 14);
  // A closed roof over a whole region darkens it by distance from the edge.
  fill({0, 30, 0}, {15, 30, 15}, "t:stone");
  EXPECT_EQ(*world.get_light({8, 10, 8}, 0.5), 0); // unloaded space beside the region is dark
  world.remove_node({8, 30, 8});
  EXPECT_EQ(*world.get_light({8, 10, 8}, 0.5), 15);
  EXPECT_EQ(*world.get_light({9, 10, 8}, 0.5), 14);
  // The clock's time of day scales the day bank; sources light day and night.
  world.set_node({3, 5, 3}, Node{"t:lamp"});
  server.engine().clock.set_time_of_day(0.0);
  EXPECT_EQ(*world.get_light({8, 10, 8}), 0);
  EXPECT_EQ(*world.get_light({3, 5, 3}), 14);
  server.engine().clock.set_time_of_day(0.25);
  EXPECT_EQ(*world.get_light({8, 10, 8}), 8);
  EXPECT_EQ(daylight_factor(0.5), 1.0);
  EXPECT_EQ(daylight_factor(0.9), 0.0);
}
