#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/physics.h"
#include "grid_world.h"

using namespace vk;

namespace {

const Mover kBody{{-0.3, -0.5, -0.3, 0.3, 0.5, 0.3}, 0.0};
const Vec3d kGravity{0, -10, 0};

} // namespace

TEST(Physics, DroppedObjectLandsAndStaysWithZeroVerticalVelocity) {
  test::GridWorld w;
  w.floor(4);
  Vec3d pos{0, 6.3, 0}, vel;
  bool landed = false;
  for (int i = 0; i < 100; ++i) {
    MoveResult r = move_physical(w, kBody, 0.09, pos, vel, kGravity);
    if (r.touching_ground) landed = true;
    if (landed) {
      EXPECT_TRUE(r.touching_ground) << "step " << i;
      EXPECT_EQ(vel.y, 0.0) << "step " << i; // exactly 0, every step
    }
  }
  EXPECT_TRUE(landed);
  EXPECT_NEAR(pos.y, 1.0, 1e-9); // bottom of the body on the top face of the floor
}

TEST(Physics, FastFallDoesNotTunnelThroughTheFloor) {
  test::GridWorld w;
  w.floor(2);
  Vec3d pos{0, 40, 0}, vel{0, -300, 0};
  MoveResult r = move_physical(w, kBody, 0.5, pos, vel, kGravity);
  EXPECT_TRUE(r.touching_ground);
  EXPECT_NEAR(pos.y, 1.0, 1e-9);
  ASSERT_EQ(r.collisions.size(), 1u);
  EXPECT_EQ(r.collisions[0].axis, 1);
  EXPECT_EQ(r.collisions[0].node, (Pos{0, 0, 0}));

  // An absurd speed moves a bounded distance in one step, still against the nodes.
  Vec3d p2{0, 3, 0}, v2{1e12, -1e12, 0};
  move_physical(w, kBody, 0.1, p2, v2, {});
  EXPECT_NEAR(p2.y, 1.0, 1e-9);
  EXPECT_EQ(p2.x, 256.0);
}

TEST(Physics, BlockedAxisIsZeroedAndTheOthersKept) {
  test::GridWorld w;
  w.floor(4);
  w.fill({2, 1, -4}, {2, 3, 4}, w.stone); // a wall across x
  Vec3d pos{1.0, 1.0, 0}, vel{3, 0, 2};
  MoveResult r = move_physical(w, kBody, 0.1, pos, vel, kGravity);
  EXPECT_EQ(vel.x, 0.0);
  EXPECT_EQ(vel.z, 2.0);
  EXPECT_NEAR(pos.x, 1.2, 1e-9); // 1.5 (wall face) - 0.3 (half width)
  EXPECT_NEAR(pos.z, 0.2, 1e-9);
  EXPECT_TRUE(r.collides);
}

TEST(Physics, ClimbsAOneNodeStepOnlyWithEnoughStepHeight) {
  struct Case {
    double stepheight;
    bool climbs;
  };
  for (Case c : {Case{1.1, true}, Case{0.5, false}, Case{0.0, false}}) {
    test::GridWorld w;
    w.floor(6);
    w.fill({2, 1, -6}, {6, 1, 6}, w.stone); // a step up of one node from x = 1.5
    Mover m = kBody;
    m.stepheight = c.stepheight;
    Vec3d pos{0, 1.0, 0}, vel;
    for (int i = 0; i < 40; ++i) {
      vel.x = 2; // pushed towards the step every step
      move_physical(w, m, 0.05, pos, vel, kGravity);
    }
    if (c.climbs) {
      EXPECT_NEAR(pos.y, 2.0, 1e-9) << c.stepheight;
      EXPECT_GT(pos.x, 2.0) << c.stepheight;
    } else {
      EXPECT_NEAR(pos.y, 1.0, 1e-9) << c.stepheight;
      EXPECT_NEAR(pos.x, 1.2, 1e-9) << c.stepheight;
    }
  }
}

TEST(Physics, NoClimbUnderALowCeiling) {
  test::GridWorld w;
  w.floor(6);
  w.fill({2, 1, -6}, {6, 1, 6}, w.stone);
  w.fill({-6, 2, -6}, {6, 2, 6}, w.stone); // touching the head of the body
  Mover m = kBody;
  m.stepheight = 1.1;
  Vec3d pos{0, 1.0, 0}, vel;
  for (int i = 0; i < 40; ++i) {
    vel.x = 2;
    move_physical(w, m, 0.05, pos, vel, kGravity);
  }
  EXPECT_NEAR(pos.y, 1.0, 1e-9);
  EXPECT_NEAR(pos.x, 1.2, 1e-9);
}

TEST(Physics, LandsOnFixedBoxesAndTreatsUnloadedCellsAsSolid) {
  test::GridWorld w;
  w.set({0, 0, 0}, w.slab); // top face at y = 0
  Vec3d pos{0, 3, 0}, vel;
  for (int i = 0; i < 40; ++i) move_physical(w, kBody, 0.1, pos, vel, kGravity);
  EXPECT_NEAR(pos.y, 0.5, 1e-9);

  test::GridWorld u;
  u.unloaded.insert({5, -1, 5});
  Vec3d p2{5, 2, 5}, v2;
  for (int i = 0; i < 40; ++i) move_physical(u, kBody, 0.1, p2, v2, kGravity);
  EXPECT_NEAR(p2.y, 0.0, 1e-9);
  EXPECT_EQ(v2.y, 0.0);
}

TEST(Physics, NonWalkableNodesDoNotHoldAndFreeMovementIgnoresNodes) {
  test::GridWorld w;
  w.fill({-2, 0, -2}, {2, 0, 2}, w.grass);
  w.fill({-2, -3, -2}, {2, -3, 2}, w.stone);
  Vec3d pos{0, 2, 0}, vel;
  for (int i = 0; i < 60; ++i) move_physical(w, kBody, 0.1, pos, vel, kGravity);
  EXPECT_NEAR(pos.y, -2.0, 1e-9);

  Vec3d fp{0, 2, 0}, fv{0, -1, 0};
  move_free(0.5, fp, fv, kGravity);
  EXPECT_DOUBLE_EQ(fv.y, -6.0); // velocity first...
  EXPECT_DOUBLE_EQ(fp.y, -1.0); // ...then position with the new velocity
}

TEST(Physics, ObjectInsideANodeIsNotHeldByIt) {
  test::GridWorld w;
  w.floor(3);
  w.set({0, 1, 0}, w.stone);
  Vec3d pos{0, 1.2, 0}, vel{2, 0, 0}; // overlapping the stone at (0,1,0)
  move_physical(w, kBody, 0.1, pos, vel, {});
  EXPECT_NEAR(pos.x, 0.2, 1e-9);
}

TEST(Physics, LandsOnTurnedBoxes) {
  test::GridWorld w;
  w.set({0, 0, 0}, w.slab, 20); // upside down: the upper half of the cell
  w.set({3, 0, 0}, w.slab, 12); // top turned to +x: the solid half is the -x one
  Vec3d pos{0, 3, 0}, vel;
  for (int i = 0; i < 40; ++i) move_physical(w, kBody, 0.1, pos, vel, kGravity);
  EXPECT_NEAR(pos.y, 1.0, 1e-9);
  // A narrow body over the solid half lands on top of the cell; over the
  // empty +x half it falls past.
  const Mover narrow{{-0.1, -0.5, -0.1, 0.1, 0.5, 0.1}, 0.0};
  for (double x : {2.8, 3.2}) {
    Vec3d p{x, 3, 0}, v;
    for (int i = 0; i < 20; ++i) move_physical(w, narrow, 0.1, p, v, kGravity);
    if (x < 3) {
      EXPECT_NEAR(p.y, 1.0, 1e-9);
    } else {
      EXPECT_LT(p.y, 0.0);
    }
  }
}

TEST(Physics, AnObjectSunkIntoAFloorStandsOnItWhereItFits) {
  // A floor one node thick over nothing: an object put 0.2 into it used to
  // fall through.
  test::GridWorld w;
  w.fill({-2, 0, -2}, {2, 0, 2}, w.stone);
  Vec3d pos{0, 0.8, 0}, vel;
  MoveResult r = move_physical(w, kBody, 0.1, pos, vel, kGravity);
  EXPECT_NEAR(pos.y, 1.0, 1e-9);
  EXPECT_TRUE(r.touching_ground);
  EXPECT_EQ(vel.y, 0.0);
  for (int i = 0; i < 10; ++i) move_physical(w, kBody, 0.1, pos, vel, kGravity);
  EXPECT_NEAR(pos.y, 1.0, 1e-9) << "and stays there";

  // Where the lifted box would reach into the node above, it is not lifted.
  w.set({0, 2, 0}, w.stone);
  const Mover tall{{-0.3, -0.5, -0.3, 0.3, 0.6, 0.3}, 0.0};
  Vec3d p2{0, 0.8, 0}, v2;
  move_physical(w, tall, 0.1, p2, v2, kGravity);
  EXPECT_LT(p2.y, 0.8);
}

// An object set far outside the world (near or past the integer range) moves
// through a handful of cell reads, without overflow.
TEST(Physics, ObjectsFarOutsideTheWorldReadOnlyAFewCells) {
  struct CountingWorld : test::GridWorld {
    PlacedNode node_at(const Pos& p) const override {
      ++reads;
      return GridWorld::node_at(p);
    }
    mutable long reads = 0;
  };
  const Vec3d places[] = {{2147483647, -0.5, 2147483647}, {-2147483648.7, 3, 0}, {1e300, 0, -1e300},
                          {31000.4, 0, 0}, {0, -4e9, 0}};
  for (const Vec3d& start : places) {
    CountingWorld w;
    Vec3d pos = start, vel{3, -20, -3};
    for (int i = 0; i < 10; ++i) move_physical(w, kBody, 0.1, pos, vel, kGravity);
    EXPECT_LT(w.reads, 2000) << pos_to_string(start);
    EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z)) << pos_to_string(start);
  }
}
