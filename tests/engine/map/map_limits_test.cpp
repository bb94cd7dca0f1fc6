// The map's limits and the block arithmetic at the edges of the integer range.
#include <gtest/gtest.h>

#include <climits>

#include "engine/map/map_block.h"

using namespace vk;

TEST(MapLimits, FloorDivisionHoldsAtTheIntegerEdges) {
  struct Case {
    int32_t a, expected;
  } cases[] = {{0, 0}, {15, 0}, {16, 1}, {-1, -1}, {-16, -1}, {-17, -2},
               {INT32_MAX, INT32_MAX / 16}, {INT32_MIN, INT32_MIN / 16}, {INT32_MIN + 1, INT32_MIN / 16}};
  for (const Case& c : cases) EXPECT_EQ(floor_div(c.a, 16), c.expected) << c.a;
}

TEST(MapLimits, BlockOriginsBeyondThePositionRangeAreHeldToIt) {
  // The blocks around a position at the integer edge reach past it.
  const Pos far = node_to_block({INT32_MAX, INT32_MIN, 0}) + Pos{3, -3, -1};
  EXPECT_EQ(block_origin(far), (Pos{INT32_MAX, INT32_MIN, -16}));
  EXPECT_FALSE(inside_world(block_origin(far)));
  EXPECT_EQ(block_origin({-1938, 1937, 0}), (Pos{-31008, 30992, 0}));
}

TEST(MapLimits, RealPositionsAreInsideWhenTheirNodeIs) {
  EXPECT_TRUE(inside_world(Vec3d{31000.49, -31000.49, 0}));
  EXPECT_FALSE(inside_world(Vec3d{31000.5, 0, 0}));
  EXPECT_FALSE(inside_world(Vec3d{0, 1e300, 0}));
  EXPECT_TRUE(inside_world(Pos{-31000, 31000, 0}));
  EXPECT_FALSE(inside_world(Pos{0, 0, INT32_MIN}));
}
