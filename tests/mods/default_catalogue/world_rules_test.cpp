/*
 * Tests rules that run when nodes are placed, dug or timed out: snow on grass, sapling timers,
 * apples that regrow, the cactus seedling and the spread of liquids. Timers are not waited for;
 * the tests call a node's timer operation directly with an elapsed time and read back the timer or
 * node it leaves. The fixture starts at midday, so tests of the night behaviour set the clock
 * first and set it back before checking growth.
 */
#include <gtest/gtest.h>

#include "engine/map/node_meta.h"
#include "world_fixture.h"

using namespace vk;
using namespace vk::base_catalogue;

TEST(BaseWorldRules, SnowTurnsOnlyGrassBelowToSnowyDirt) {
  test::CatalogueWorld w;
  const std::pair<const char*, const char*> cases[] = {
      {"default:dirt_with_grass", "default:dirt_with_snow"},
      {"default:dirt_with_dry_grass", "default:dirt_with_dry_grass"},
      {"default:dirt", "default:dirt"},
      {"default:dirt_with_coniferous_litter", "default:dirt_with_coniferous_litter"},
  };
  int x = 0;
  for (const char* snow : {"default:snow", "default:snowblock"}) {
    for (const auto& [below, after] : cases) {
      // The ground goes in first because the rule acts when the snow arrives and looks at the node
      // beneath it.
      w.world.set_node({x, 0, 0}, Node{below});
      w.world.set_node({x, 1, 0}, Node{snow});
      EXPECT_EQ(w.at({x, 0, 0}).name, after) << snow << " on " << below;
      // Every pair gets its own column, eight in all, from x = 0 to 7.
      ++x;
    }
  }
}

TEST(BaseWorldRules, SaplingsStartTheirGrowthTimer) {
  test::CatalogueWorld w;
  for (int i = 0; i < 12; ++i) {
    const Pos p{i, 0, 0};
    w.world.set_node(p, Node{i % 2 ? "default:pine_sapling" : "default:emergent_jungle_sapling"});
    const double t = w.timer_at(p);
    // timer_at returns -1 when no timer runs, so the lower bound also proves that one was started.
    EXPECT_GE(t, 300);
    EXPECT_LE(t, 1500);
    // The delay is drawn in whole seconds.
    EXPECT_EQ(t, std::floor(t));
  }
}

TEST(BaseWorldRules, TreeGrownAppleRegrowsFromItsMarker) {
  test::CatalogueWorld w;
  const Pos apple{0, 3, 0};
  // A leaf that touches the apple's cell only diagonally is enough to keep the marker alive.
  w.world.set_node(apple + Pos{1, 1, 0}, Node{"default:leaves"});
  const ItemDef& def = w.def("default:apple");
  // Dug: the engine has removed the node before the after-dig operation.
  w.world.remove_node(apple);
  // param2 of the dug node tells the origin: 0 is tree-grown and leaves a marker, 1 is placed by
  // hand and leaves nothing.
  def.after_dig_node(apple, Node{"default:apple", 0, 0}, NodeMeta(), nullptr);
  EXPECT_EQ(w.at(apple).name, "default:apple_mark");
  EXPECT_GE(w.timer_at(apple), 300);
  EXPECT_LE(w.timer_at(apple), 1500);

  const auto& timer = w.def("default:apple_mark").on_timer;
  // At night the marker waits in steps of 200 s.
  w.c.ts.engine().clock.set_time_of_day(0.0);
  EXPECT_FALSE(timer(apple, 1000));
  EXPECT_EQ(w.at(apple).name, "default:apple_mark");
  EXPECT_EQ(w.timer_at(apple), 200);
  // In daylight the apple returns, as a tree-grown one.
  w.c.ts.engine().clock.set_time_of_day(0.5);
  timer(apple, 200);
  // param1 is taken from the node itself, so the comparison decides only the name and param2. The
  // 0 lets the apple regrow again after the next digging.
  EXPECT_EQ(w.at(apple), (Node{"default:apple", w.at(apple).param1, 0}));
}

TEST(BaseWorldRules, MarkerWithoutAppleLeavesVanishes) {
  test::CatalogueWorld w;
  const Pos apple{0, 3, 0};
  w.world.set_node(apple + Pos{0, 1, 0}, Node{"default:pine_needles"}); // other species keep nothing alive
  w.world.set_node(apple, Node{"default:apple_mark"});
  // It is day here, so the missing leaves decide and not the light.
  w.def("default:apple_mark").on_timer(apple, 500);
  EXPECT_EQ(w.at(apple).name, "air");
  // A marker is built into like air.
  EXPECT_TRUE(w.def("default:apple_mark").buildable_to);
}

TEST(BaseWorldRules, PlacedApplesNeverRegrow) {
  test::CatalogueWorld w;
  const Pos apple{2, 0, 0};
  const ItemDef& def = w.def("default:apple");
  w.world.set_node(apple, Node{"default:apple"});
  ItemStack held("default:apple");
  def.after_place_node(apple, nullptr, held, PointedThing::node({2, -1, 0}, apple));
  // The mark that separates a placed apple from a grown one is set after placing, not by the
  // node's default.
  EXPECT_EQ(w.at(apple).param2, 1);
  w.world.remove_node(apple);
  def.after_dig_node(apple, Node{"default:apple", 0, 1}, NodeMeta(), nullptr);
  EXPECT_EQ(w.at(apple).name, "air");
}

TEST(BaseWorldRules, LargeCactusSeedling) {
  std::vector<Pos> grown;
  CatalogueHooks hooks;
  // Records the request instead of building a cactus, so the seedling stays in place for later
  // checks.
  hooks.grow_large_cactus = [&](Pos p) { grown.push_back(p); };
  test::CatalogueWorld w(hooks);
  const auto& timer = w.def("default:large_cactus_seedling").on_timer;
  const Pos on_sand{0, 1, 0}, on_dirt{4, 1, 0};
  w.world.set_node(on_sand - Pos{0, 1, 0}, Node{"default:desert_sand"});
  w.world.set_node(on_dirt - Pos{0, 1, 0}, Node{"default:dirt"});
  w.world.set_node(on_sand, Node{"default:large_cactus_seedling"});
  w.world.set_node(on_dirt, Node{"default:large_cactus_seedling"});
  EXPECT_GE(w.timer_at(on_sand), 1859);
  EXPECT_LE(w.timer_at(on_sand), 3719);

  w.c.ts.engine().clock.set_time_of_day(0.0);
  timer(on_sand, 3000);
  // Darkness puts growth off by 300 s without harming the seedling.
  EXPECT_EQ(w.timer_at(on_sand), 300);
  EXPECT_TRUE(grown.empty());
  // The clock still stands at night, so the unsuitable ground is acted on before the light is
  // considered.
  timer(on_dirt, 3000);
  EXPECT_EQ(w.at(on_dirt).name, "air");

  w.c.ts.engine().clock.set_time_of_day(0.5);
  timer(on_sand, 300);
  EXPECT_EQ(grown, std::vector<Pos>{on_sand});
  EXPECT_TRUE(w.c.ts.log.contains("A large cactus seedling grows into a large cactus at (0,1,0)"));

  // Ground not loaded: the seedling waits, whatever the light, and neither dies nor grows.
  Pos on_edge{8, -16, 0}; // the lowest loaded layer
  while (w.world.get_node_or_nothing(on_edge - Pos{0, 1, 0})) on_edge.y -= 1;
  w.world.set_node(on_edge, Node{"default:large_cactus_seedling"});
  timer(on_edge, 3000);
  EXPECT_EQ(w.at(on_edge).name, "default:large_cactus_seedling");
  // It is day again, so this wait comes from the unknown ground.
  EXPECT_EQ(w.timer_at(on_edge), 300);
  EXPECT_EQ(grown, std::vector<Pos>{on_sand});
}

TEST(BaseWorldRules, LiquidsFlowAndStopAtTheirRanges) {
  struct Case {
    const char* source;
    const char* flowing;
    int reach; // cells of flowing liquid in a row from the source
    int passes;
  };
  const Case cases[] = {
      {"default:water_source", "default:water_flowing", 8, 40},
      {"default:river_water_source", "default:river_water_flowing", 2, 40},
      {"default:lava_source", "default:lava_flowing", 8, 400},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.source);
    // A fresh world for each liquid keeps them from meeting.
    test::CatalogueWorld w;
    w.world.set_node({0, 0, 0}, Node{cs.source});
    // Lava gets 400 passes where the waters get 40, so that it too has come to rest before
    // measuring.
    w.settle(cs.passes);
    int reach = 0;
    while (w.at({reach + 1, 0, 0}).name == cs.flowing) ++reach;
    EXPECT_EQ(reach, cs.reach);
    EXPECT_EQ(w.at({reach + 1, 0, 0}).name, "air");
    // The spread must end at the same distance along z.
    EXPECT_EQ(w.at({0, 0, reach + 1}).name, "air");
  }
}
