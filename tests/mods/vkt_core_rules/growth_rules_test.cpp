// Cactus and sugar cane growth, and the cane column that falls when the node
// under it is dug.
#include "rules_fixture.h"

using namespace vk;

namespace {

constexpr Pos kUp{0, 1, 0};

class Growth : public test::RulesTest {
protected:
  // A column of `height` nodes of `name` on `soil` at (x, 0, z); answers its lowest node.
  Pos column(int x, int z, const std::string& soil, const std::string& name, int height) {
    set({x, 0, z}, soil);
    // The soil lies at y 0, so the plant fills y 1 up to `height`, and the answered base is at y
    // 1. Tests reach the soil again as base - kUp.
    for (int y = 1; y <= height; ++y) set({x, y, z}, name);
    return {x, 1, z};
  }
  // Counts upwards from `base` and stops at the first node of another name. A result of 0 means
  // that the base itself is gone, and 1 that the plant stands but has not grown.
  int height(const Pos& base, const std::string& name) {
    int h = 0;
    while (name_at(base + Pos{0, h, 0}) == name) ++h;
    return h;
  }
};

TEST_F(Growth, CactusGrowsFromSandToThreeNodes) {
  const Pos base = column(0, 0, "default:sand", "vkt_core:cactus", 1);
  core->grow_cactus(base, world().get_node(base));
  EXPECT_EQ(height(base, "vkt_core:cactus"), 2);
  // Only the first of these three calls may add a node, taking the column from 2 to 3. The other
  // two must leave it alone, which checks the height limit as well as the growth.
  for (int i = 0; i < 3; ++i) core->grow_cactus(base, world().get_node(base));
  EXPECT_EQ(height(base, "vkt_core:cactus"), 3);

  // A cactus on a cactus grows nothing itself; nor does one on dirt or under a roof.
  const Pos upper = column(3, 0, "vkt_core:sand", "vkt_core:cactus", 2) + kUp;
  // `upper` is the second cactus, at y 2, with free air above it. The height is therefore counted
  // from the node below, and 2 means that nothing was added on top.
  core->grow_cactus(upper, world().get_node(upper));
  EXPECT_EQ(height(upper - kUp, "vkt_core:cactus"), 2);
  const Pos on_dirt = column(6, 0, "vkt_core:dirt", "vkt_core:cactus", 1);
  core->grow_cactus(on_dirt, world().get_node(on_dirt));
  EXPECT_EQ(height(on_dirt, "vkt_core:cactus"), 1);
  const Pos roofed = column(9, 0, "vkt_core:redsand", "vkt_core:cactus", 1);
  set(roofed + kUp, "vkt_core:stone");
  core->grow_cactus(roofed, world().get_node(roofed));
  EXPECT_EQ(name_at(roofed + kUp), "vkt_core:stone");
}

TEST_F(Growth, SugarCaneGrowsWithWaterAnywhereAroundItsSoil) {
  struct Case {
    const char* what;
    const char* soil;
    const char* wet;
    Pos wet_at; // from the soil
    int grown;  // height after four growth steps
  } cases[] = {
      {"water diagonal to the soil", "vkt_core:sand", "vkt_core:water_source", {1, 0, 1}, 3},
      {"water below and aside", "vkt_core:dirt", "default:water_source", {1, -1, 0}, 3},
      {"frosted ice beside", "vkt_core:dirt_with_grass", "vkt_core:frosted_ice_1", {0, 0, 1}, 3},
      {"water two nodes away", "vkt_core:sand", "vkt_core:water_source", {2, 0, 0}, 1},
      {"a soil canes do not grow on", "vkt_core:stone", "vkt_core:water_source", {1, 0, 0}, 1},
  };
  // Cases stand 6 apart in x and their water lies at most 2 from its own soil, so the nearest
  // water is still 4 nodes from the next soil and cannot make a dry case grow.
  int x = -15;
  for (const Case& c : cases) {
    const Pos base = column(x, 5, c.soil, "vkt_core:reeds", 1);
    x += 6;
    set(base - kUp + c.wet_at, c.wet);
    // Four steps are more than a cane needs: two take it from 1 to 3 and the other two must change
    // nothing. Where the soil or the water is wrong, all four leave it at 1.
    for (int i = 0; i < 4; ++i) core->grow_reeds(base, world().get_node(base));
    EXPECT_EQ(height(base, "vkt_core:reeds"), c.grown) << c.what;
  }
}

TEST_F(Growth, DiggingTheSoilDropsTheWholeCaneColumnIntoTheWorld) {
  Player& sam = join({-2, 1, 0});
  set({1, 0, 0}, "vkt_core:water_source");
  const Pos base = column(0, 0, "vkt_core:dirt", "vkt_core:reeds", 3);
  ASSERT_TRUE(ts.api().actions().node_dig(base - kUp, world().get_node(base - kUp), &sam));
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(name_at({0, y, 0}), "air") << y;
    // Cell centres are one node apart, so a radius of 0.5 finds just the item of this cell. A
    // single entry in each list shows that every cane dropped once, where it had stood.
    EXPECT_EQ(items_near({0, y, 0}, 0.5), std::vector<std::string>{"vkt_core:reeds"}) << y;
  }
  // The canes lie in the world; only the dirt went to the digger.
  EXPECT_EQ(sam.inventory().list("main")->get(0).to_string(), "vkt_core:dirt");
  EXPECT_TRUE(sam.inventory().list("main")->get(1).empty());
}

TEST_F(Growth, CanesAndCactiGrowAtTheirIntervalOnAboutOneInTen) {
  join({0, 1, 0});
  std::vector<Pos> cacti, canes;
  fill({-15, -1, -15}, {15, -1, 17}, "vkt_core:stone"); // the water spreads no further down
  // 15 values of x times 8 of z give 120 cacti and 120 canes. Each cane row lies 2 further in z
  // than its cacti and has water right beside the soil, so the last row ends at z 16, within the
  // stone floor.
  for (int x = -14; x <= 14; x += 2)
    for (int z = -14; z <= 14; z += 4) {
      cacti.push_back(column(x, z, "vkt_core:sand", "vkt_core:cactus", 1));
      canes.push_back(column(x, z + 2, "vkt_core:sand", "vkt_core:reeds", 1));
      set({x + 1, 0, z + 2}, "vkt_core:water_source");
    }
  auto grown = [this](const std::vector<Pos>& bases, const std::string& name) {
    int n = 0;
    // The comparison adds 0 or 1, so a column counts once however far it has grown.
    for (const Pos& b : bases) n += height(b, name) > 1;
    return n;
  };
  // The two steps end at 24.5 and 25.5 seconds, so the first growth has to fall between them.
  // Nothing may have grown before that.
  ts.step(24.5);
  EXPECT_EQ(grown(cacti, "vkt_core:cactus"), 0);
  EXPECT_EQ(grown(canes, "vkt_core:reeds"), 0);
  ts.step(1);
  const int n = int(cacti.size());
  // With 120 columns the bounds are 120 / 30 = 4 and 120 / 4 = 30, both excluded, so 5 to 29 may
  // have grown. One in ten would be 12, which leaves room for chance on both sides.
  EXPECT_GT(grown(cacti, "vkt_core:cactus"), n / 30);
  EXPECT_LT(grown(cacti, "vkt_core:cactus"), n / 4);
  EXPECT_GT(grown(canes, "vkt_core:reeds"), n / 30);
  EXPECT_LT(grown(canes, "vkt_core:reeds"), n / 4);
}

} // namespace
