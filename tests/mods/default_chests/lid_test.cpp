// The lid: open for the first viewer, closed after the last, kept shut by
// what stands on the chest.
#include "chest_world.h"
#include "engine/map/voxel_buffer.h"

using namespace vk;

namespace {

using ChestLid = test::ChestWorld;

TEST_F(ChestLid, OpensForTheFirstViewerAndClosesAfterTheLast) {
  const Pos p{0, 0, 0};
  world.set_node(p, Node{"default:chest", 0, 3});
  right_click(*ann, p);
  EXPECT_EQ(at(p), "default:chest_open");
  EXPECT_EQ(world.get_node(p).param2, 3);
  EXPECT_EQ(sounds_named("default_chest_open"), 1);
  // The form comes 0.2 s after the click.
  EXPECT_NE(ann->shown_form().formname, "default:chest");
  server.step(0.3);
  EXPECT_EQ(ann->shown_form().formname, "default:chest");
  EXPECT_EQ(ann->shown_form().formspec, chests.get_chest_formspec(p));
  right_click(*bob, p);
  server.step(0.3);
  ASSERT_EQ(chests.open_chests.size(), 2u);
  EXPECT_EQ(chests.open_chests.at("bob").pos, p);
  EXPECT_EQ(chests.open_chests.at("bob").swap, "chest");
  EXPECT_EQ(chests.open_chests.at("bob").sound, "default_chest_close");

  // The first to close leaves the lid open for the other.
  quit_form(*ann, "default:chest");
  server.step(0.5);
  EXPECT_EQ(at(p), "default:chest_open");
  EXPECT_EQ(sounds_named("default_chest_close"), 0);
  // The last one's close sounds at once and the lid drops 0.2 s later,
  // keeping the chest's facing.
  quit_form(*bob, "default:chest");
  EXPECT_EQ(sounds_named("default_chest_close"), 1);
  EXPECT_EQ(at(p), "default:chest_open");
  server.step(0.3);
  EXPECT_EQ(world.get_node(p).name, "default:chest");
  EXPECT_EQ(world.get_node(p).param2, 3);
  EXPECT_TRUE(chests.open_chests.empty());
}

TEST_F(ChestLid, OnlyThinThingsAboveLetItOpen) {
  struct Case {
    const char* above;
    bool opens;
  };
  const Case cases[] = {
      {"air", true},
      {"default:ladder_wood", true},
      {"default:sign_wall_wood", true},
      {"default:torch", true},
      {"default:stone", false},
      {"default:glass", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    const Pos p{2, 0, 0};
    world.set_node(p, Node{"default:chest"});
    world.set_node(p + Pos{0, 1, 0}, Node{c.above, 0, 1});
    EXPECT_EQ(chests.chest_lid_obstructed(p), !c.opens);
    right_click(*ann, p);
    EXPECT_EQ(at(p), c.opens ? "default:chest_open" : "default:chest");
    server.step(0.3);
    EXPECT_EQ(ann->shown_form().formname, "default:chest"); // the form opens either way
    const int closes = sounds_named("default_chest_close");
    quit_form(*ann, "default:chest");
    EXPECT_EQ(sounds_named("default_chest_close"), closes + 1);
    server.step(0.3);
    EXPECT_EQ(at(p), "default:chest");
    world.remove_node(p + Pos{0, 1, 0});
  }
  // A node of a module no longer installed keeps the lid shut.
  VoxelBuffer above = world.read_area({2, 1, 0}, {2, 1, 0});
  above.content[0] = server.api().items().content_id_for_stored("gone:block");
  world.write_area(above);
  ASSERT_EQ(at({2, 1, 0}), "gone:block");
  EXPECT_TRUE(chests.chest_lid_obstructed({2, 0, 0}));
}

TEST_F(ChestLid, LeavingClosesTheLid) {
  const Pos p{0, 0, 0};
  world.set_node(p, Node{"default:chest"});
  right_click(*ann, p);
  server.step(0.3);
  server.api().players().leave("ann");
  server.step(0.3);
  EXPECT_EQ(at(p), "default:chest");
  EXPECT_TRUE(chests.open_chests.empty());
}

TEST_F(ChestLid, OpeningASecondChestClosesTheFirst) {
  const Pos a{0, 0, 0}, b{2, 0, 0};
  world.set_node(a, Node{"default:chest"});
  world.set_node(b, Node{"default:chest"});
  right_click(*ann, a);
  server.step(0.3);
  right_click(*ann, b);
  server.step(0.3);
  EXPECT_EQ(at(a), "default:chest");
  EXPECT_EQ(at(b), "default:chest_open");
  EXPECT_EQ(chests.open_chests.at("ann").pos, b);
}

// A chest that was dug or replaced while its form was open is not turned
// back into a chest when the viewer closes the form.
TEST_F(ChestLid, ClosingNeverMakesAChestWhereThereIsNone) {
  const Pos p{0, 0, 0};
  world.set_node(p, Node{"default:chest"});
  world.set_node(p + Pos{0, 1, 0}, Node{"default:stone"});
  right_click(*ann, p); // obstructed: the node stays closed and can be dug
  server.step(0.3);
  world.remove_node(p + Pos{0, 1, 0});
  ASSERT_TRUE(actions().dig(*bob, p).dug);
  quit_form(*ann, "default:chest");
  server.step(0.5);
  EXPECT_EQ(at(p), "air");

  // Replaced between the close and the lid's drop.
  world.set_node(p, Node{"default:chest"});
  right_click(*ann, p);
  server.step(0.3);
  quit_form(*ann, "default:chest");
  world.set_node(p, Node{"default:chest_locked"});
  server.step(0.5);
  EXPECT_EQ(at(p), "default:chest_locked");
}

} // namespace
