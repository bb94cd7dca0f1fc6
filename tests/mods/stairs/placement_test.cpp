/*
 * Checks which way stairs and slabs end up when placed, what happens to the held stack, and when
 * placement is refused. The fixture starts a server with an extra chest node, and its place()
 * calls an item's place operation directly with a chosen hit point. One test goes through the
 * engine's place action instead, to see the chest take the click first. Results are read from the
 * world and from the returned stack.
 */
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "mods/creative/creative_table.h"
#include "stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class Placement : public StairsTest {
protected:
  // The chest is registered through the start hook, and its right-click handler only counts and
  // hands the stack back unchanged. It captures the fixture, whose counter the tests read.
  Placement() {
    start([this](Api& api) {
      ItemDef chest = material_node("default:chest");
      chest.on_rightclick = [this](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
        ++chest_opened;
        return stack;
      };
      api.items().register_node(chest);
    });
  }
  // Places one of a stack of 5 with the exact hit point `hit`.
  ItemStack place(const std::string& item, ObjectRef* placer, Pos under, Pos above, Vec3d hit) {
    // The returned stack tells the outcome: 4 means one item was used up, 5 means the stack was
    // kept, either because nothing was placed or because the placer may keep it.
    PointedThing pt = PointedThing::node(under, above);
    pt.intersection_point = hit;
    return def(item).on_place(ItemStack(item, 5), placer, pt);
  }
  Node at(Pos p) { return world().get_node(p); }
  int chest_opened = 0;
};

// `under` is the node pointed at and `above` the cell that receives the shape. `param2` is the
// expected facedir value: 0 to 3 stand upright, 20 to 23 are upside down.
struct FacingCase {
  const char* what;
  Vec3d player;
  Pos under, above;
  Vec3d hit;
  int param2;
};

} // namespace

// Upright, a target towards +z gives 0, +x gives 1, -z gives 2 and -x gives 3. Upside down the
// turn runs the other way, so +x gives 23 and -x gives 21. An underside always turns the stair
// over. On a side, the height counts from the centre of the pointed node: 1.3 on a node at y 1 is
// 0.3 above and turns it, while exactly 1.0 does not. At y -5 a hit at -4.7 is also 0.3 above.
TEST_F(Placement, StairsFaceAwayFromThePlayerAndTurnOverWhenAimedHigh) {
  const FacingCase cases[] = {
      {"top face, player at smaller z", {0, 1, -3}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}, 0},
      {"top face, player towards -x", {-3, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0.2, 0.5, 0.1}, 1},
      {"top face, player at larger z", {0.2, 1, 4}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}, 2},
      {"top face, player towards +x", {3, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}, 3},
      {"underside, target towards +x", {-3, 1, 0}, {0, 2, 0}, {0, 1, 0}, {0, 1.5, 0}, 23},
      {"underside, target towards -x", {3, 1, 0}, {0, 2, 0}, {0, 1, 0}, {0, 1.5, 0}, 21},
      {"underside, player at smaller z", {0, 1, -3}, {0, 2, 0}, {0, 1, 0}, {0, 1.5, 0}, 20},
      {"upper half of a side", {-3, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1.3, 0}, 23},
      {"lower half of a side", {-3, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.8, 0}, 1},
      {"middle of a side", {-3, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1.0, 0}, 1},
      {"upper half below zero", {0, -5, -3}, {0, -5, 1}, {0, -5, 0}, {0, -4.7, 0.5}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world and mostly the same target cell, so the stair left by the previous
    // case has to be cleared.
    world().set_node(c.above, Node{"air"});
    world().set_node(c.under, Node{"default:stone"});
    PlayerPtr p = player_at(c.player);
    ItemStack left = place("stairs:stair_wood", p.get(), c.under, c.above, c.hit);
    EXPECT_EQ(at(c.above).name, "stairs:stair_wood");
    EXPECT_EQ(at(c.above).param2, c.param2);
    EXPECT_EQ(left.count(), 4);
  }
}

// With no placer there is no direction to face, and the hit on a top face gives no reason to turn
// the shape over.
TEST_F(Placement, WithoutAPlacerTheShapeStandsAtRotationZero) {
  world().set_node({0, 0, 0}, Node{"default:stone"});
  place("stairs:stair_outer_wood", nullptr, {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0});
  EXPECT_EQ(at({0, 1, 0}).name, "stairs:stair_outer_wood");
  EXPECT_EQ(at({0, 1, 0}).param2, 0);
}

TEST_F(Placement, AStairAimedAtAChestOpensItUnlessThePlayerSneaks) {
  // A player's right-click goes through the engine's place action, which
  // hands the click to the chest before the stair's place operation.
  world().set_node({0, 0, 0}, Node{"default:chest"});
  PlayerPtr p = player_at({0, 1, -2});
  p->set_wielded_item(ItemStack("stairs:stair_wood", 5));
  PointedThing pt = PointedThing::node({0, 0, 0}, {0, 1, 0});
  pt.intersection_point = {0, 0.5, 0};
  PlaceOutcome r = engine().actions.place(*p, pt);
  EXPECT_TRUE(r.rightclicked);
  EXPECT_EQ(chest_opened, 1);
  EXPECT_EQ(p->wielded_item().count(), 5);
  EXPECT_EQ(at({0, 1, 0}).name, "air");

  // The pointed thing is unchanged, so sneaking alone makes the difference: the chest counter
  // stays at 1 and a stair is placed.
  p->set_controls({.sneak = true});
  r = engine().actions.place(*p, pt);
  EXPECT_TRUE(r.placed) << r.error;
  EXPECT_EQ(chest_opened, 1);
  EXPECT_EQ(p->wielded_item().count(), 4);
  EXPECT_EQ(at({0, 1, 0}).name, "stairs:stair_wood");
  EXPECT_EQ(at({0, 1, 0}).param2, 0);
}

TEST_F(Placement, ShapesRunThePlaceCallbacksAndAKeepingAnswerKeepsTheItem) {
  std::vector<std::pair<Pos, std::string>> seen;
  bool keep = false;
  engine().actions.register_on_placenode([&](Pos pos, const Node& n, ObjectRef*, const Node&, const ItemStack&,
                                             const PointedThing&) {
    seen.push_back({pos, n.name});
    return keep;
  });
  PlayerPtr p = player_at({0, 1, -3});
  world().set_node({0, 0, 0}, Node{"default:stone"});
  world().set_node({1, 0, 0}, Node{"default:stone"});
  EXPECT_EQ(place("stairs:stair_inner_wood", p.get(), {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}).count(), 4);
  // From here the callback answers true. The outer stair is still placed and recorded, but the
  // stack comes back with all 5.
  keep = true;
  EXPECT_EQ(place("stairs:stair_outer_wood", p.get(), {1, 0, 0}, {1, 1, 0}, {1, 0.5, 0}).count(), 5);
  // A slab on a slab runs them too, but only the creative test spares the held stack.
  world().set_node({2, 0, 0}, Node{"stairs:slab_stone", 0, 0});
  EXPECT_EQ(place("stairs:slab_wood", p.get(), {2, 0, 0}, {2, 1, 0}, {2, 0.5, 0}).count(), 4);
  const std::vector<std::pair<Pos, std::string>> want = {
      {{0, 1, 0}, "stairs:stair_inner_wood"}, {{1, 1, 0}, "stairs:stair_outer_wood"}, {{2, 1, 0}, "stairs:slab_wood"}};
  // Comparing the whole list also shows that the callback ran once for each placement, in order.
  EXPECT_EQ(seen, want);
}

TEST_F(Placement, ACreativePlacerKeepsTheSlabItPlacesOnASlab) {
  auto creative = std::make_shared<CreativeTable>();
  creative->is_enabled_for = [](const std::string& name) { return name == "builder"; };
  // The table is installed after the stairs have started, so the creative check has to be looked
  // up when placing. It matches on the name "builder", which the player from player_at() must
  // therefore carry.
  engine().modules.set_table("creative", creative);
  PlayerPtr p = player_at({5, 0, 5});
  world().set_node({0, 0, 0}, Node{"stairs:slab_stone", 0, 2});
  EXPECT_EQ(place("stairs:slab_wood", p.get(), {0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}).count(), 5);
  EXPECT_EQ(at({1, 0, 0}).name, "stairs:slab_wood");
  // Without a placer nobody is creative.
  EXPECT_EQ(place("stairs:slab_wood", nullptr, {0, 0, 0}, {-1, 0, 0}, {-0.5, 0, 0}).count(), 4);
  // Beside a slab the pointed orientation is taken over, here the 2 set on the stone slab, even
  // without a placer.
  EXPECT_EQ(at({-1, 0, 0}).param2, 2);
}

TEST_F(Placement, StairsAimedAtNothingKeepTheStack) {
  PlayerPtr p = player_at({0, 1, -3});
  ItemStack left = def("stairs:stair_wood").on_place(ItemStack("stairs:stair_wood", 5), p.get(), {});
  EXPECT_EQ(left.count(), 5);
}

// A slab placed above an upside-down one, or below an upright one, is flipped by plain addition or
// subtraction of 20: 22 becomes 2 and 1 becomes 21. This differs from aiming by facing, where the
// upside-down partner of 1 is 23. In the remaining positions the value is copied.
TEST_F(Placement, SlabsOnSlabsTakeOverOrFlipTheirOrientation) {
  struct Case {
    const char* what;
    uint8_t pointed_param2;
    Pos above; // relative to the pointed slab at (0, 0, 0)
    int param2;
  };
  const Case cases[] = {
      {"on top of an upside-down slab", 22, {0, 1, 0}, 2},
      {"below a right-side-up slab", 1, {0, -1, 0}, 21},
      {"beside an upside-down slab", 21, {1, 0, 0}, 21},
      {"on top of a right-side-up slab", 3, {0, 1, 0}, 3},
      {"below an upside-down slab", 20, {0, -1, 0}, 20},
  };
  // The player's direction plays no part.
  PlayerPtr p = player_at({5, 0, 5});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world().set_node(c.above, Node{"air"});
    world().set_node({0, 0, 0}, Node{"stairs:slab_stone", 0, c.pointed_param2});
    ItemStack left = place("stairs:slab_wood", p.get(), {0, 0, 0}, c.above, to_real(c.above));
    EXPECT_EQ(at(c.above).name, "stairs:slab_wood");
    EXPECT_EQ(at(c.above).param2, c.param2);
    EXPECT_EQ(left.count(), 4);
  }
}

// The pointed node is stone, so the slab follows the stair rule: the target lies towards +x and
// the hit is 0.3 above the centre, which gives 23.
TEST_F(Placement, ASlabNotAimedAtASlabPlacesByFacing) {
  world().set_node({1, 1, 0}, Node{"default:stone"});
  PlayerPtr p = player_at({-3, 0, 0});
  place("stairs:slab_wood", p.get(), {1, 1, 0}, {0, 1, 0}, {0.5, 1.3, 0});
  EXPECT_EQ(at({0, 1, 0}).param2, 23);
}

TEST_F(Placement, ProtectedOrOccupiedCellsTakeNoSlab) {
  PlayerPtr p = player_at({5, 0, 5});
  world().set_node({0, 0, 0}, Node{"stairs:slab_stone", 0, 0});
  world().set_node({0, 1, 0}, Node{"default:stone"});
  EXPECT_EQ(place("stairs:slab_wood", p.get(), {0, 0, 0}, {0, 1, 0}, {0, 0.5, 0}).count(), 5);
  EXPECT_EQ(at({0, 1, 0}).name, "default:stone");

  std::vector<Pos> violations;
  // A true answer means the cell is closed to that player. The slab must then stay in the stack,
  // the cell must stay air, and the reporter must hear of it exactly once.
  world().set_protection_handler([](const Pos& pos, const std::string& name) {
    return name == "builder" && pos == Pos{0, -1, 0};
  });
  world().set_protection_reporter([&](const Pos& pos, const std::string&) { violations.push_back(pos); });
  EXPECT_EQ(place("stairs:slab_wood", p.get(), {0, 0, 0}, {0, -1, 0}, {0, -0.5, 0}).count(), 5);
  EXPECT_EQ(at({0, -1, 0}).name, "air");
  EXPECT_EQ(violations, (std::vector<Pos>{{0, -1, 0}}));
  // The same holds for placement by facing.
  world().set_node({3, 0, 0}, Node{"default:stone"});
  world().set_protection_handler([](const Pos& pos, const std::string&) { return pos == Pos{3, 1, 0}; });
  EXPECT_EQ(place("stairs:stair_wood", p.get(), {3, 0, 0}, {3, 1, 0}, {3, 0.5, 0}).count(), 5);
  EXPECT_EQ(at({3, 1, 0}).name, "air");
}
