// Placing nodes: the target cell, facing, support, the keep-item answers
// and the right-click that comes first unless the player sneaks.
#include "engine/core/rotation.h"
#include "engine/map/node_meta.h"
#include "actions_fixture.h"

using namespace vk;

namespace {

using Place = test::ActionsTest;

TEST_F(Place, FrontCellOrBuildableToCellTakesOneItem) {
  wield("t:cobble 3");
  Json r = server.cmd("place alice 1,0,0 +y");
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(r["pos"], Json::array({1, 1, 0}));
  EXPECT_EQ(name_at({1, 1, 0}), "t:cobble");
  EXPECT_EQ(wielded(), "t:cobble 2");
  world.set_node({-1, 1, 0}, Node{"t:grass"});
  r = server.cmd("place alice -1,1,0 +x"); // the grass itself is replaced
  EXPECT_EQ(r["pos"], Json::array({-1, 1, 0})) << r;
  EXPECT_EQ(name_at({-1, 1, 0}), "t:cobble");
  r = server.cmd("place alice 1,0,0 +y"); // occupied now
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(wielded(), "t:cobble");
  EXPECT_TRUE(server.log.contains("alice places node t:cobble at (1,1,0)"));
}

TEST_F(Place, FacingFromTheLookAndWallMountingFromTheFace) {
  alice->set_look(-M_PI / 2, 0); // looking along +x
  wield("t:log 2");
  ASSERT_TRUE(e.actions.place(*alice, PointedThing::node({1, 0, 0}, {1, 1, 0})).placed);
  EXPECT_EQ(world.get_node({1, 1, 0}).param2, 1);
  wield("t:torch");
  ASSERT_TRUE(e.actions.place(*alice, PointedThing::node({1, 1, 0}, {0, 1, 0})).placed);
  EXPECT_EQ(world.get_node({0, 1, 0}).param2, 2); // hangs on the +x wall
  wield("t:log");
  PointedThing side = PointedThing::node({1, 1, 0}, {1, 1, 1});
  NodePlacement p = e.actions.rotate_and_place(alice->wielded_item(), alice, side);
  ASSERT_TRUE(p.pos);
  EXPECT_EQ(world.get_node({1, 1, 1}).param2, 4); // lying along z, the clicked face's axis
  world.remove_node({1, 1, 1});
  e.actions.rotate_and_place(alice->wielded_item(), alice, side, true);
  EXPECT_EQ(world.get_node({1, 1, 1}).param2, 0); // perpendicular: upright
}

TEST_F(Place, AttachedNodesNeedSupport) {
  wield("t:grass 2");
  // At the underside of the floor: nothing below the grass would hold it.
  PlaceOutcome r = e.actions.place(*alice, PointedThing::node({0, 0, 0}, {0, -1, 0}));
  EXPECT_FALSE(r.placed);
  EXPECT_NE(r.error.find("support"), std::string::npos);
  EXPECT_EQ(wielded(), "t:grass 2");
  EXPECT_TRUE(e.actions.place(*alice, PointedThing::node({1, 0, 0}, {1, 1, 0})).placed);
}

TEST_F(Place, AfterPlaceOrAnyCallbackKeepsTheItem) {
  std::vector<std::string> seen;
  e.actions.register_on_placenode([&](Pos p, const Node& n, ObjectRef*, const Node& old, const ItemStack& s,
                                      const PointedThing&) {
    seen.push_back(n.name + pos_to_string(p) + old.name + s.to_string());
    return false;
  });
  bool keep = true;
  e.actions.register_on_placenode([&](Pos, const Node&, ObjectRef*, const Node&, const ItemStack&,
                                      const PointedThing&) { return keep; });
  wield("t:cobble 3");
  ASSERT_TRUE(e.actions.place(*alice, PointedThing::node({1, 0, 0}, {1, 1, 0})).placed);
  EXPECT_EQ(wielded(), "t:cobble 3");
  EXPECT_EQ(seen, std::vector<std::string>{"t:cobble(1,1,0)airt:cobble 3"});
  keep = false;
  def("t:cobble").after_place_node = [](Pos, ObjectRef*, ItemStack&, const PointedThing&) { return true; };
  ASSERT_TRUE(e.actions.place(*alice, PointedThing::node({-1, 0, 0}, {-1, 1, 0})).placed);
  EXPECT_EQ(wielded(), "t:cobble 3");
  def("t:cobble").after_place_node = nullptr;
  ASSERT_TRUE(e.actions.place(*alice, PointedThing::node({0, 0, 1}, {0, 1, 1})).placed);
  EXPECT_EQ(wielded(), "t:cobble 2");
}

// A place operation that keeps the stack (creative play, an after-place
// answer) still reports the node it placed through the default placement;
// one that places nothing and keeps the stack reports nothing.
TEST_F(Place, PlaceOperationReportsWhatTheDefaultPlacementSet) {
  bool place_something = true;
  def("t:cobble").on_place = [&](ItemStack s, ObjectRef* placer, const PointedThing& pt) {
    if (!place_something) return s;
    ItemStack copy = s;
    e.actions.item_place_node(copy, placer, pt);
    return s; // keeps the stack, as a creative placement does
  };
  wield("t:cobble 3");
  PlaceOutcome r = e.actions.place(*alice, PointedThing::node({1, 0, 0}, {1, 1, 0}));
  EXPECT_TRUE(r.placed);
  EXPECT_EQ(r.pos, (Pos{1, 1, 0}));
  EXPECT_EQ(wielded(), "t:cobble 3");
  place_something = false;
  r = e.actions.place(*alice, PointedThing::node({-1, 0, 0}, {-1, 1, 0}));
  EXPECT_FALSE(r.placed);
  EXPECT_FALSE(r.pos);
}

TEST_F(Place, RightClickComesFirstUnlessSneaking) {
  int clicks = 0;
  def("t:stone").on_rightclick = [&](Pos, const Node&, ObjectRef*, ItemStack s, const PointedThing&) {
    ++clicks;
    s.take(1);
    return s;
  };
  wield("t:cobble 3");
  Json r = server.cmd("place alice 1,0,0 +y");
  EXPECT_EQ(r["rightclicked"], true) << r;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(wielded(), "t:cobble 2");
  EXPECT_EQ(name_at({1, 1, 0}), "air");
  server.cmd("controls alice sneak=1");
  r = server.cmd("place alice 1,0,0 +y");
  EXPECT_EQ(r["placed"], true) << r;
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(name_at({1, 1, 0}), "t:cobble");
}

TEST_F(Place, NodeFormShownOnRightClickWithoutOperation) {
  world.meta_for_write({1, 0, 0})->set_string("formspec", "size[8,9]");
  wield("t:cobble");
  server.cmd("place alice 1,0,0 +y");
  EXPECT_EQ(alice->shown_form().formname, "nodemeta:1,0,0");
  EXPECT_EQ(alice->shown_form().formspec, "size[8,9]");
  EXPECT_EQ(wielded(), "t:cobble");
}

TEST(Rotation, ConversionsRoundTrip) {
  for (uint8_t w = 0; w < 6; ++w) EXPECT_EQ(dir_to_wallmounted(to_real(wallmounted_to_dir(w))), w);
  for (uint8_t f = 0; f < 4; ++f) EXPECT_EQ(dir_to_facedir(to_real(facedir_to_dir(f))), f);
  EXPECT_EQ(facedir_to_dir(dir_to_facedir({0, 1, 0}, true)), (Pos{0, 1, 0}));
  EXPECT_EQ(facedir_to_dir(dir_to_facedir({0, -1, 0}, true)), (Pos{0, -1, 0}));
  EXPECT_EQ(dir_to_facedir({0.2, -0.9, -0.8}), 2);
}

// Turning a facing about the vertical axis turns the direction it points to
// the same way, for lying and upside-down facings too, and four turns are none.
TEST(Rotation, FacingsTurnAboutTheVerticalAxis) {
  for (uint8_t f = 0; f < 24; ++f) {
    Pos d = facedir_to_dir(f);
    EXPECT_EQ(facedir_to_dir(turn_facedir_about_y(f, 1)), (Pos{d.z, d.y, -d.x})) << int(f);
    EXPECT_EQ(turn_facedir_about_y(f, 4), f);
    EXPECT_EQ(turn_facedir_about_y(turn_facedir_about_y(f, 1), -1), f);
  }
  EXPECT_EQ(turn_facedir_about_y(1, 1), 2);
  EXPECT_EQ(turn_facedir_about_y(12, 1) / 4, 2); // a trunk lying along x lies along z after a quarter turn
  EXPECT_EQ(turn_facedir_about_y(4, 2) / 4, 2);  // along +z turned half way lies along -z
  EXPECT_EQ(turn_facedir_about_y(20, 1) / 4, 5); // upside down stays upside down
  EXPECT_EQ(turn_facedir_about_y(30, 1), 30);
}

} // namespace
