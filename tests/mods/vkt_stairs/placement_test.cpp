/*
 * Places stairs and slabs through a player and checks the resulting nodes, their orientation and
 * what is left in the hand. The table tests set up a few nodes, place one item and compare, and
 * they reset the nodes between rows because the rows share one world. Nodes are centred on whole
 * coordinates, so a node at y 1 reaches from 0.5 to 1.5; the hit points in the tables are world
 * positions on that scale.
 */
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "vkt_stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

const std::string kStair = "vkt_stairs:stair_cobble";
const std::string kSlab = "vkt_stairs:slab_cobble";
// Built from kSlab, which must stay defined above: constants in one file are initialised in the
// order they are written.
const std::string kUpper = kSlab + "_top";
const std::string kDouble = kSlab + "_double";

// The field under is the clicked node, and above is the free node next to it that receives the
// stair.
struct FacingCase {
  const char* what;
  Vec3d player;
  Pos under, above;
  Vec3d hit;
  int param2;
};

} // namespace

TEST_F(VktStairsTest, StairsFaceAwayFromThePlacerAndTurnOverWhenAimedHigh) {
  // Upright stairs have param2 0 when facing +z, 1 for +x and 3 for -x; turned over, these become
  // 20, 23 and 21. On a side face the hit height decides: the clicked node's centre is at y 1, so
  // 1.3 turns the stair over, while 0.8 and exactly 1.0 leave it upright.
  const FacingCase cases[] = {
      {"top face", {0, 1, -2}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}, 0},
      {"top face, placer towards +x", {-2, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}, 1},
      {"underside", {0, 1, -2}, {0, 2, 0}, {0, 1, 0}, {0, 1.5, 0}, 20},
      {"underside, placer towards -x", {2, 1, 0}, {0, 2, 0}, {0, 1, 0}, {0, 1.5, 0}, 21},
      {"upper half of a side", {-2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1.3, 0}, 23},
      {"lower half of a side", {-2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.8, 0}, 1},
      {"exactly mid-height of a side", {-2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1.0, 0}, 1},
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.what);
    set(c.above, "air");
    set(c.under, "vkt_core:stone");
    // The facing follows from where the player stands, so the move must come before the placement.
    // A placer at x -2 looks towards +x.
    player->set_pos(c.player);
    place(ItemStack(kStair, 5), c.under, c.above, c.hit);
    EXPECT_EQ(at(c.above).name, kStair);
    EXPECT_EQ(at(c.above).param2, c.param2);
    set(c.under, "air");
  }
}

namespace {

struct SlabCase {
  const char* what;
  const char* pointed;  // node at the origin
  std::string wielded;
  Pos above;            // the clicked face of the origin node looks at it
  Vec3d hit;
  const char* origin_after;
  const char* above_after; // "" stays air
  int used;
};

} // namespace

TEST_F(VktStairsTest, SlabsCombineOnlyOnTheFreeFaceOfTheirOwnKind) {
  // Has to outlive the cases, which keep pointers into this string.
  const std::string granite = "vkt_stairs:slab_granite";
  // The free face of a half slab lies at y 0, in the middle of its node, and only a click there
  // merges two slabs. The top of an upper slab is at 0.5, so that click places a new lower slab
  // above it. On a side, a hit at 0.2 gives an upper slab and one at -0.2 a lower slab.
  const SlabCase cases[] = {
      {"top of a lower slab", kSlab.c_str(), kSlab, {0, 1, 0}, {0, 0, 0}, kDouble.c_str(), "", 1},
      {"underside of an upper slab", kUpper.c_str(), kSlab, {0, -1, 0}, {0, 0, 0}, kDouble.c_str(), "", 1},
      {"upper slab in hand on a lower slab", kSlab.c_str(), kUpper, {0, 1, 0}, {0, 0, 0}, kDouble.c_str(), "", 1},
      {"top of an upper slab", kUpper.c_str(), kSlab, {0, 1, 0}, {0, 0.5, 0}, kUpper.c_str(), kSlab.c_str(), 1},
      {"side of a lower slab, aimed high", kSlab.c_str(), kSlab, {-1, 0, 0}, {-0.5, 0.2, 0}, kSlab.c_str(),
       kUpper.c_str(), 1},
      {"side of a lower slab, aimed low", kSlab.c_str(), kSlab, {-1, 0, 0}, {-0.5, -0.2, 0}, kSlab.c_str(),
       kSlab.c_str(), 1},
      {"another material", kSlab.c_str(), granite, {0, 1, 0}, {0, 0, 0}, kSlab.c_str(), granite.c_str(), 1},
  };
  for (const SlabCase& c : cases) {
    SCOPED_TRACE(c.what);
    set(c.above, "air");
    set({0, 0, 0}, c.pointed);
    player->set_pos({-1, 0, -2});
    ItemStack left = place(ItemStack(c.wielded, 5), {0, 0, 0}, c.above, c.hit);
    EXPECT_EQ(at({0, 0, 0}).name, c.origin_after);
    EXPECT_EQ(at(c.above).name, *c.above_after ? c.above_after : "air");
    EXPECT_EQ(left.name(), c.wielded);
    // Merging uses up one item just as placing does; it changes the clicked node and leaves the
    // one above empty.
    EXPECT_EQ(left.count(), 5 - c.used);
  }
}

TEST_F(VktStairsTest, CombiningKeepsTheNodeParameterAndUsesNothingInCreativeMode) {
  set({0, 0, 0}, kSlab, 7);
  ts.api().settings().set("creative_mode", "true");
  ItemStack left = place(ItemStack(kSlab, 5), {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(at({0, 0, 0}).name, kDouble);
  // The lower slab was set with 7 so that a reset to 0 during the merge would show.
  EXPECT_EQ(at({0, 0, 0}).param2, 7);
  EXPECT_EQ(left.count(), 5);
}

TEST_F(VktStairsTest, AGivenUpperSlabPlacesAsItsOwnTrioAndStaysUpperInHand) {
  set({0, 0, 0}, "vkt_core:stone");
  ItemStack left = place(ItemStack(kUpper, 3), {0, 0, 0}, {0, 1, 0}, Vec3d{0, 0.5, 0});
  // The same aim with a lower slab in hand gives a lower slab, as the case "top of an upper slab"
  // shows. An upper slab in hand keeps its half instead.
  EXPECT_EQ(at({0, 1, 0}).name, kUpper);
  EXPECT_EQ(left, ItemStack(kUpper, 2));
  // The last one placed leaves an empty hand, not an item of the old name.
  set({0, 1, 0}, "air");
  EXPECT_TRUE(place(ItemStack(kSlab, 1), {0, 0, 0}, {0, 1, 0}).empty());
}

TEST_F(VktStairsTest, CombiningOnProtectedGroundNeedsTheBypassPrivilege) {
  // The protected area belongs to bob and covers the origin, so the first attempt must leave both
  // node and stack unchanged.
  ts.cmd("protect -2,-2,-2 2,2,2 bob");
  set({0, 0, 0}, kSlab);
  EXPECT_EQ(place(ItemStack(kSlab, 5), {0, 0, 0}, {0, 1, 0}).count(), 5);
  EXPECT_EQ(at({0, 0, 0}).name, kSlab);

  // This is a copy, so the added privilege takes effect only through set_privileges.
  auto privs = player->privileges();
  privs.insert("protection_bypass");
  player->set_privileges(privs);
  // The refused attempt left the lower slab in place, so the same click can be repeated without
  // setting up the node again.
  EXPECT_EQ(place(ItemStack(kSlab, 5), {0, 0, 0}, {0, 1, 0}).count(), 4);
  EXPECT_EQ(at({0, 0, 0}).name, kDouble);
}

namespace {

// The neighbour is an ordinary stair with a given direction; becomes and param2 describe the newly
// placed stair.
struct CornerCase {
  const char* what;
  Pos neighbour;
  int neighbour_param2;
  const char* becomes; // suffix of the placed stair
  int param2;
};

} // namespace

TEST_F(VktStairsTest, AStairPlacedAgainstACrossingStairBecomesACornerStair) {
  // The new stair at (0,1,0) faces +z (placer at smaller z).
  const CornerCase cases[] = {
      {"crossing stair behind, facing +x", {0, 1, -1}, 1, "_inner", 1},
      {"crossing stair behind, facing -x", {0, 1, -1}, 3, "_inner", 0},
      {"crossing stair in front, facing -x", {0, 1, 1}, 3, "_outer", 0},
      {"crossing stair in front, facing +x", {0, 1, 1}, 1, "_outer", 1},
      {"parallel stair behind", {0, 1, -1}, 2, "", 0},
      {"upside-down stair behind", {0, 1, -1}, 23, "", 0},
      {"crossing stair beside", {1, 1, 0}, 1, "", 0},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.what);
    set({0, 1, 0}, "air");
    set({0, 0, 0}, "vkt_core:stone");
    set(c.neighbour, kStair, c.neighbour_param2);
    // Standing at z -2.5 makes the new stair face +z, which the meaning of "behind" and "in front"
    // in the table depends on.
    player->set_pos({0, 1, -2.5});
    place(ItemStack(kStair, 5), {0, 0, 0}, {0, 1, 0}, Vec3d{0, 0.5, 0});
    EXPECT_EQ(at({0, 1, 0}).name, kStair + c.becomes);
    EXPECT_EQ(at({0, 1, 0}).param2, c.param2);
    EXPECT_EQ(at(c.neighbour).name, kStair) << "the neighbour stays as it was";
    // Only the new stair adapts; the direction of the old one must not change either.
    EXPECT_EQ(at(c.neighbour).param2, c.neighbour_param2);
    set(c.neighbour, "air");
  }
}
