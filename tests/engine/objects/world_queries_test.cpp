#include <gtest/gtest.h>

#include "engine/objects/pathfinder.h"
#include "engine/objects/world_queries.h"
#include "grid_world.h"

using namespace vk;

TEST(LineOfSight, ClearOrTheFirstNodeThatIsNotAir) {
  test::GridWorld w;
  w.set({3, 1, 0}, w.grass);
  w.set({5, 1, 0}, w.stone);
  EXPECT_TRUE(line_of_sight(w, {0, 1, 0}, {2.4, 1, 0}).clear);
  for (double step : {0.2, 1.0, 2.0}) { // a thin wall blocks at any step length
    SightLine s = line_of_sight(w, {0, 1, 0}, {8, 1, 0}, step);
    EXPECT_FALSE(s.clear);
    EXPECT_EQ(s.blocking, (Pos{3, 1, 0}));
  }
  SightLine back = line_of_sight(w, {8, 1, 0}, {4, 1, 0});
  EXPECT_EQ(back.blocking, (Pos{5, 1, 0}));
  // Diagonal past a corner that the segment does not cross stays clear.
  EXPECT_TRUE(line_of_sight(w, {0, 0, 0}, {2, 0, 2}).clear);
  w.unloaded.insert({1, 5, 1});
  EXPECT_FALSE(line_of_sight(w, {1, 3, 1}, {1, 8, 1}).clear);
  EXPECT_TRUE(line_of_sight(w, {7, 7, 7}, {7, 7, 7}).clear);
}

TEST(Raycast, NodesAndObjectsNearestFirst) {
  test::GridWorld w;
  w.set({4, 0, 0}, w.stone);
  w.set({2, 0, 0}, w.water);
  w.set({6, 0, 0}, w.slab); // the ray at y = 0.2 passes over the slab
  ObjectTable objects;
  auto near_obj = std::make_shared<ObjectRef>();
  near_obj->set_pos({1, 0, 0});
  objects.add(near_obj);
  auto far_obj = std::make_shared<ObjectRef>();
  far_obj->set_pos({8, 0, 0});
  objects.add(far_obj);
  auto hits = raycast(w, objects, {0, 0.2, 0}, {10, 0.2, 0});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].thing.type, PointedThing::Type::object);
  EXPECT_EQ(hits[0].thing.object_id, near_obj->id());
  EXPECT_NEAR(hits[0].distance, 0.5, 1e-9);
  EXPECT_EQ(hits[1].thing.type, PointedThing::Type::node);
  EXPECT_EQ(hits[1].thing.under, (Pos{4, 0, 0}));
  EXPECT_EQ(hits[1].thing.above, (Pos{3, 0, 0}));
  EXPECT_NEAR(hits[1].thing.intersection_point.x, 3.5, 1e-9);
  EXPECT_EQ(hits[2].thing.object_id, far_obj->id());

  auto with_liquids = raycast(w, objects, {0, 0.2, 0}, {10, 0.2, 0}, false, true);
  ASSERT_EQ(with_liquids.size(), 2u);
  EXPECT_EQ(with_liquids[0].thing.under, (Pos{2, 0, 0}));
  auto low = raycast(w, objects, {5.2, -0.2, 0}, {7, -0.2, 0}, false);
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0].thing.under, (Pos{6, 0, 0}));
}

TEST(Raycast, PicksATurnedNodeByItsTurnedBox) {
  test::GridWorld w;
  w.set({0, 0, 0}, w.slab, 20); // upside down: the upper half
  ObjectTable objects;
  auto down = raycast(w, objects, {0, 3, 0}, {0, -3, 0}, false);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_NEAR(down[0].thing.intersection_point.y, 0.5, 1e-9);
  EXPECT_TRUE(raycast(w, objects, {-2, -0.2, 0}, {2, -0.2, 0}, false).empty()) << "under the slab";
}

namespace {

// A floor with walls drawn from text: '#' a wall two nodes high, '.' floor,
// '^' a one-node bump, ' ' a hole four nodes deep.
void draw(test::GridWorld& w, const std::vector<std::string>& rows) {
  for (int z = 0; z < int(rows.size()); ++z)
    for (int x = 0; x < int(rows[z].size()); ++x) {
      char c = rows[z][x];
      if (c != ' ') w.set({x, 0, z}, w.stone);
      else w.set({x, -4, z}, w.stone);
      if (c == '#') w.fill({x, 1, z}, {x, 2, z}, w.stone);
      if (c == '^') w.set({x, 1, z}, w.stone);
    }
}

} // namespace

TEST(PathSearch, FindsAWayThroughAMaze) {
  test::GridWorld w;
  draw(w, {
              "#########",
              "#...#...#",
              "#.#.#.#.#",
              "#.#...#.#",
              "#.#####.#",
              "#.......#",
              "#########",
          });
  auto path = find_path(w, {1, 1, 1}, {7, 1, 1}, 16, 1.1, 3);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->front(), (Pos{1, 1, 1}));
  EXPECT_EQ(path->back(), (Pos{7, 1, 1}));
  for (size_t i = 1; i < path->size(); ++i) {
    Pos d = (*path)[i] - (*path)[i - 1];
    EXPECT_EQ(std::abs(d.x) + std::abs(d.z), 1);
    EXPECT_FALSE(w.node_def_at((*path)[i])->walkable);
  }
  // The shortest way goes through the middle gap: 10 moves.
  EXPECT_EQ(path->size(), 11u);
}

TEST(PathSearch, ClimbsAndDropsWithinLimitsAndAnswersNothingWhenBlocked) {
  test::GridWorld w;
  draw(w, {"...^..."});
  EXPECT_TRUE(find_path(w, {0, 1, 0}, {6, 1, 0}, 16, 1.1, 1));
  EXPECT_FALSE(find_path(w, {0, 1, 0}, {6, 1, 0}, 16, 1.1, 0)); // up is possible, down again is not
  EXPECT_FALSE(find_path(w, {0, 1, 0}, {6, 1, 0}, 16, 0.5, 1)); // rounds down to no climb
  auto over = find_path(w, {0, 1, 0}, {6, 1, 0}, 16, 1.0, 1);
  ASSERT_TRUE(over);
  EXPECT_EQ((*over)[3], (Pos{3, 2, 0})); // on top of the bump

  test::GridWorld pit;
  draw(pit, {".. .."});
  EXPECT_FALSE(find_path(pit, {0, 1, 0}, {4, 1, 0}, 16, 1, 6)); // down is possible, back up is not
  EXPECT_TRUE(find_path(pit, {0, 1, 0}, {2, -3, 0}, 16, 1, 4));
  EXPECT_FALSE(find_path(pit, {0, 1, 0}, {2, -3, 0}, 16, 1, 3));

  test::GridWorld walled;
  draw(walled, {"..#.."});
  EXPECT_FALSE(find_path(walled, {0, 1, 0}, {4, 1, 0}, 16, 1.1, 3)); // two high: no climb
  EXPECT_FALSE(find_path(walled, {0, 1, 0}, {40, 1, 0}, 16, 1.1, 3)); // beyond the search distance
  auto same = find_path(walled, {0, 1, 0}, {0, 1, 0}, 16, 1, 1);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->size(), 1u);

  test::GridWorld low_ceiling;
  draw(low_ceiling, {"....."});
  low_ceiling.set({2, 2, 0}, low_ceiling.stone); // one node of clearance only
  EXPECT_FALSE(find_path(low_ceiling, {0, 1, 0}, {4, 1, 0}, 16, 1, 1));
}
