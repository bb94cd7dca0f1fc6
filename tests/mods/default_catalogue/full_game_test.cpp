// The catalogue's operations in the whole game, where the default module
// wires them to the tree code and the engine's placement and digging.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/content/inventory_ops.h"
#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "support/test_server.h"

using namespace vk;

namespace {

class FullGame : public ::testing::Test {
protected:
  FullGame() {
    world.emerge_area(origin - Pos{16, 16, 16}, origin + Pos{15, 15, 15});
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 8; ++z)
        for (int y = -8; y <= 8; ++y) world.set_node(origin + Pos{x, y, z}, Node{y < 0 ? "default:stone" : "air"});
    player->set_pos(Vec3d{0, 200, 4}); // within reach of what the tests place
  }
  bool dig(Pos p) { return ts.api().actions().node_dig(p, world.get_node(p), player.get()); }
  bool holds(const std::string& item) {
    return contains_item(*player->inventory().list("main"), ItemStack(item));
  }

  test::TestServer ts;
  World& world = ts.api().world();
  const Pos origin{0, 200, 0};
  PlayerPtr player = ts.engine().players.join("ann");
};

} // namespace

TEST_F(FullGame, DiggingRootedPlantsAndPapyrus) {
  const Pos kelp = origin + Pos{0, -1, 0};
  world.set_node(kelp, Node{"default:sand_with_kelp", 0, 64});
  EXPECT_TRUE(dig(kelp));
  EXPECT_EQ(world.get_node(kelp).name, "default:sand");
  EXPECT_TRUE(holds("default:sand_with_kelp"));

  for (int y = 0; y < 4; ++y) world.set_node(origin + Pos{2, y, 0}, Node{"default:papyrus"});
  EXPECT_TRUE(dig(origin + Pos{2, 2, 0}));
  EXPECT_EQ(world.get_node(origin + Pos{2, 1, 0}).name, "default:papyrus");
  EXPECT_EQ(world.get_node(origin + Pos{2, 3, 0}).name, "air");
  // The dug node and the one above it go to the digger; those below stay.
  EXPECT_TRUE(contains_item(*player->inventory().list("main"), ItemStack("default:papyrus", 2)));
}

TEST_F(FullGame, ApplesPlacedAndGrown) {
  const Pos grown = origin + Pos{0, 3, 0};
  world.set_node(grown + Pos{0, 1, 0}, Node{"default:leaves", 0, 1});
  world.set_node(grown, Node{"default:apple"});
  // A tree-grown apple leaves a marker that waits to regrow.
  EXPECT_TRUE(dig(grown));
  EXPECT_EQ(world.get_node(grown).name, "default:apple_mark");
  EXPECT_GE(world.get_timer(grown)->timeout, 300);
  EXPECT_TRUE(holds("default:apple"));

  const Pos placed = origin + Pos{3, 0, 0};
  // A placed apple is marked as placed and leaves nothing when dug.
  auto r = ts.api().actions().item_place_node(ItemStack("default:apple", 2), player.get(),
                                              PointedThing::node(placed - Pos{0, 1, 0}, placed));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(world.get_node(placed).name, "default:apple");
  EXPECT_EQ(world.get_node(placed).param2, 1);
  EXPECT_TRUE(dig(placed));
  EXPECT_EQ(world.get_node(placed).name, "air");
}

TEST_F(FullGame, SnowPlacedOnGrass) {
  const Pos grass = origin;
  world.set_node(grass, Node{"default:dirt_with_grass"});
  ts.api().actions().item_place_node(ItemStack("default:snow"), player.get(),
                                     PointedThing::node(grass, grass + Pos{0, 1, 0}));
  EXPECT_EQ(world.get_node(grass + Pos{0, 1, 0}).name, "default:snow");
  EXPECT_EQ(world.get_node(grass).name, "default:dirt_with_snow");
}

TEST_F(FullGame, GrassPlacesARandomHeight) {
  const Pos floor = origin + Pos{0, -1, 0};
  world.set_node(floor, Node{"default:dirt"});
  const auto& place = ts.api().items().find("default:grass_1")->on_place;
  ItemStack left = place(ItemStack("default:grass_1", 10), player.get(), PointedThing::node(floor, origin));
  EXPECT_EQ(left.to_string(), "default:grass_1 9");
  EXPECT_EQ(world.get_node(origin).name.rfind("default:grass_", 0), 0u) << world.get_node(origin).name;
}
