// Dungeon loot: the entry filters, the wall search, and the chests placed
// and filled after a generated chunk.
#include <gtest/gtest.h>

#include <set>

#include "engine/content/inventory.h"
#include "engine/content/registry.h"
#include "engine/core/rotation.h"
#include "engine/core/string_warnings.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/dungeon_loot/dungeon_loot.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Fixture with two independent seeds: the world's seed setting and the seed of the server's shared
// random generator. Both are constructor arguments so that the comparison tests can vary one and
// hold the other. The worlds are empty, and tests build their own rooms and report them through
// generated.
class Dungeons : public ::testing::Test {
public:
  explicit Dungeons(const std::string& world_seed = "5", uint64_t shared_seed = 1)
      : ts({.settings = {{"mg_name", "singlenode"}, {"seed", world_seed}}, .seed = shared_seed}) {
    world().emerge_area({-40, -20, -40}, {40, 20, 40});
  }
  World& world() { return ts.api().world(); }
  DungeonLoot& loot() { return *ts.api().modules().table<DungeonLoot>("dungeon_loot"); }

  // A room of `wall` around the centre `c`: inside x in c.x-a..c.x+a and z in
  // c.z-b..c.z+b, three high, with floor and walls one node thick.
  void build_room(const Pos& c, int a, int b, const std::string& wall = "default:cobble") {
    for (int x = -a - 1; x <= a + 1; ++x)
      for (int z = -b - 1; z <= b + 1; ++z)
        for (int y = -1; y <= 3; ++y) {
          // With a = 3 and b = 2 the inside is x -3..3 and z -2..2, so the walls stand at x = 4
          // and -4 and at z = 3 and -3. The layer at y = 3 closes the room with a ceiling.
          const bool inside = std::abs(x) <= a && std::abs(z) <= b && y >= 0 && y <= 2;
          world().set_node(c + Pos{x, y, z}, Node{inside ? "air" : wall});
        }
  }
  // Runs the step that follows generation with hand-made notices, so rooms built by a test are
  // treated as dungeons or temples without a map generator making them.
  void generated(const std::vector<Pos>& dungeons, const std::vector<Pos>& temples = {}) {
    GenNotices n;
    n.dungeon = dungeons;
    n.temple = temples;
    ts.api().mapgen().run_generated({-80, -80, -80}, {79, 79, 79}, 0, n);
  }
  // Every chest in the test area with its facing and contents.
  std::vector<std::pair<Pos, std::vector<std::string>>> chests() {
    std::vector<std::pair<Pos, std::vector<std::string>>> out;
    for (const Pos& p : world().find_nodes_in_area({-40, -20, -40}, {40, 20, 40}, {"default:chest"}).positions) {
      // The first string is the chest's param2 and the rest are its slots in order, with empty
      // slots kept as empty strings. Readers must therefore start at index 1 for items, and
      // comparing two lists also compares slot positions.
      std::vector<std::string> slots{std::to_string(world().get_node(p).param2)};
      for (const ItemStack& s : world().find_meta(p)->inventory().list("main")->stacks()) slots.push_back(s.to_string());
      out.emplace_back(p, slots);
    }
    return out;
  }

  test::TestServer ts;
};

TEST_F(Dungeons, EntriesAreFilteredByHeightAndType) {
  ASSERT_EQ(loot().registered_loot.size(), 26u);
  EXPECT_EQ(loot().registered_loot.front().name, "bucket:bucket_empty");
  EXPECT_EQ(loot().registered_loot.back().name, "default:mese");
  auto names = [&](int y, const std::string& type) {
    // A multiset keeps duplicates, so two matching entries with the same item name both count
    // towards the expected size.
    std::multiset<std::string> out;
    for (const auto& e : loot()._internal_get_loot(y, type)) out.insert(e.name);
    return out;
  };
  struct Case {
    int y;
    std::string type;
    std::vector<std::string> has, lacks;
    size_t count;
  };
  // The rows at 0 and -1 sit on either side of a height limit: the water bucket gives way to the
  // lava bucket and the count stays 19. At -65 sand and dirt drop out, which leaves 17.
  const Case cases[] = {
      {0, "normal", {"bucket:bucket_water", "default:sand", "farming:seed_cotton", "default:dirt"},
       {"bucket:bucket_lava", "default:cactus", "default:obsidian"}, 19},
      {-1, "normal", {"bucket:bucket_lava", "default:sand"}, {"bucket:bucket_water"}, 19},
      {-65, "normal", {"bucket:bucket_lava"}, {"default:sand", "default:dirt"}, 17},
      {-512, "normal", {"default:obsidian", "default:mese"}, {"default:dirt"}, 19},
      {-511, "desert", {"bucket:bucket_water", "default:desert_cobble", "default:cactus"}, {"default:mese"}, 18},
      {100, "sandstone", {"default:desert_sand", "bucket:bucket_water"}, {"default:desert_cobble"}, 19},
      {100, "other", {}, {"bucket:bucket_water", "default:sand"}, 16},
  };
  for (const Case& c : cases) {
    const auto got = names(c.y, c.type);
    // The exact count catches an entry wrongly let in or left out that the two name lists don't
    // mention.
    EXPECT_EQ(got.size(), c.count) << c.y << " " << c.type;
    for (const auto& n : c.has) EXPECT_TRUE(got.count(n)) << c.y << " " << c.type << " " << n;
    for (const auto& n : c.lacks) EXPECT_FALSE(got.count(n)) << c.y << " " << c.type << " " << n;
  }
}

TEST_F(Dungeons, WallSearchFindsWallsSizesAndType) {
  build_room({0, 0, 0}, 3, 2);
  DungeonRoom room = loot().find_walls({0, 0, 0});
  ASSERT_EQ(room.walls.size(), 4u);
  // Walls come in a fixed order, +x first and -z last, and each facing points from the wall back
  // into the room.
  EXPECT_EQ(room.walls[0].pos, (Pos{4, 0, 0}));
  EXPECT_EQ(room.walls[0].facing, (Pos{-1, 0, 0}));
  EXPECT_EQ(room.walls[3].pos, (Pos{0, 0, -3}));
  EXPECT_EQ(room.walls[3].facing, (Pos{0, 0, 1}));
  // Each size is twice the free steps between the start and the wall: 3 steps along x give 6, and
  // 2 along z give 4. It is not the inner width, which is 7 by 5.
  EXPECT_EQ(room.size_x, 6);
  EXPECT_EQ(room.size_z, 4);
  EXPECT_EQ(room.type, "normal");

  // A 0 in the first direction of an axis is replaced, in the second it stays.
  EXPECT_EQ(loot().find_walls({3, 0, 0}).size_x, 12);
  // Starting beside a wall leaves 0 free steps on that side and 6 on the other. At (3,0,0) the 0
  // belongs to +x, which is searched first, so the 6 replaces it and gives 12. At (-3,0,0) the 0
  // comes second and wins as the smaller value.
  EXPECT_EQ(loot().find_walls({-3, 0, 0}).size_x, 0);

  // The type follows the last recorded wall: the -z wall of desert stone.
  for (int x = -4; x <= 4; ++x)
    for (int y = -1; y <= 3; ++y) world().set_node({x, y, -3}, Node{"default:desert_stone"});
  EXPECT_EQ(loot().find_walls({0, 0, 0}).type, "desert");
  // Without wall above, the -z wall is not recorded and the walk there ends.
  world().set_node({0, 1, -3}, Node{"air"});
  world().set_node({0, 0, -5}, Node{"default:cobble"});
  room = loot().find_walls({0, 0, 0});
  EXPECT_EQ(room.walls.size(), 3u);
  // The -z wall is gone from the result, so the last recorded wall is the cobble one at +z and the
  // type falls back to normal.
  EXPECT_EQ(room.type, "normal");

  build_room({20, 0, 20}, 3, 3, "default:sandstonebrick");
  EXPECT_EQ(loot().find_walls({20, 0, 20}).type, "sandstone");
  build_room({-20, 0, 20}, 10, 3); // x walls beyond 9 steps
  // The x walls are 11 steps from the centre, outside the search range, so just the two z walls
  // are recorded and size_x keeps its starting 0.
  room = loot().find_walls({-20, 0, 20});
  EXPECT_EQ(room.walls.size(), 2u);
  EXPECT_EQ(room.size_x, 0);
}

TEST_F(Dungeons, ChestsStandInFrontOfWallsFacingThemAndAreFilled) {
  build_room({0, 0, 0}, 3, 3);
  build_room({20, 0, 0}, 3, 3, "default:sandstonebrick");
  build_room({-20, 0, 0}, 1, 3); // too narrow
  int placed = 0;
  // Chests appear by chance, so several runs are needed. The z offsets go through -1, 0, 1 for the
  // dungeon and 0, 1 for the temple, which makes six combinations of positions.
  for (int run = 0; run < 12; ++run) {
    // Different notice positions give different chunk seeds.
    generated({{0, 0, run % 3 - 1}, {-20, 0, 0}}, {{20, 0, run % 2}});
    for (const auto& [pos, slots] : chests()) {
      ++placed;
      EXPECT_NE(std::abs(pos.x + 20), 0) << "no chest in the narrow room";
      // The direction from the stored facing points to the back of the chest, so the neighbour on
      // that side must be the wall and not air.
      const Pos back = facedir_to_dir(uint8_t(std::stoi(slots[0])));
      EXPECT_NE(world().get_node(pos + back).name, "air") << "the chest backs onto its wall";
      for (size_t i = 1; i < slots.size(); ++i) {
        if (slots[i].empty()) continue;
        const auto stack = parse_item_string(slots[i]);
        ASSERT_TRUE(stack);
        EXPECT_TRUE(ts.api().items().registered(stack->name())) << "unregistered items give nothing";
        if (stack->name() == "default:pick_stone" || stack->name() == "default:sword_wood") {
          EXPECT_GE(stack->wear(), 13107);
          EXPECT_LE(stack->wear(), 49151);
        }
      }
      // Removing the chest frees the spot for the next run and keeps it from being counted again.
      world().set_node(pos, Node{"air"});
    }
  }
  // The checks above sit inside a loop over found chests, so without this line a run that placed
  // none would pass.
  EXPECT_GT(placed, 0);
}

TEST_F(Dungeons, ChestSpotThatIsNotAirGetsNoChest) {
  build_room({0, 0, 0}, 3, 3);
  // Dirt fills the lowest layer of the room, and only the centre, where the notices point, is
  // opened again. No free spot is left on the floor along the walls.
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z) world().set_node({x, 0, z}, Node{"default:dirt"});
  world().set_node({0, 0, 0}, Node{"air"});
  for (int run = 0; run < 6; ++run) generated({{0, 0, 0}, {0, 0, 0}});
  EXPECT_TRUE(chests().empty());
}

TEST_F(Dungeons, RegisterBreakingTheLimitsNeverAborts) {
  build_room({0, 0, 0}, 3, 3);
  // These entries break two limits at once: there are far more of them than a chest has slots, and
  // their count range runs backwards from 40 to 30. With a chance of 1, they must overfill the
  // chest.
  std::vector<DungeonLootEntry> many(300, {.name = "default:sword_wood", .chance = 1, .count = {{40, 30}}});
  loot().register_(many);
  EXPECT_EQ(loot().registered_loot.size(), 326u);
  // populate_chest is called directly here, so the chest and its inventory have to exist first.
  ASSERT_TRUE(world().set_node({0, 0, 0}, Node{"default:chest"}));
  PcgRandom random(3);
  loot().populate_chest({0, 0, 0}, random, "normal");
  const InventoryList* main = world().find_meta({0, 0, 0})->inventory().list("main");
  for (const ItemStack& s : main->stacks()) EXPECT_FALSE(s.empty()) << "every slot holds a stack";
  EXPECT_TRUE(ts.log.contains("slots of the chest at (0,0,0)"));

  // Cutting the list to its first three entries tests the opposite case, too few matches. One of
  // the three does not apply to a normal room, so the log must say 2.
  loot().registered_loot.resize(3);
  world().set_node({1, 0, 0}, Node{"default:chest"});
  loot().populate_chest({1, 0, 0}, random, "normal");
  EXPECT_TRUE(ts.log.contains("Only 2 loot entries match the chest at (1,0,0)")) << "the water bucket of other types is left out";
}

// Builds a complete world for the given seeds, puts three rooms in a row at x = -20, 0 and 20, and
// returns the chests found after three generation runs. The world is gone on return, so results
// from different seeds can be compared side by side.
std::vector<std::pair<Pos, std::vector<std::string>>> chests_of_world(const std::string& seed, uint64_t shared) {
  struct World : Dungeons {
    World(const std::string& s, uint64_t r) : Dungeons(s, r) {}
    // The test base class has a pure virtual TestBody. An empty one lets the fixture be created as
    // a plain local object, which gives access to its helpers outside a TEST_F.
    void TestBody() override {}
  } w(seed, shared);
  for (int i = 0; i < 3; ++i) w.build_room({i * 20 - 20, 0, 0}, 3, 3);
  for (int i = 0; i < 3; ++i) w.generated({{-20, 0, i}, {0, 0, 0}, {20, 0, 1}});
  return w.chests();
}

TEST(DungeonWorlds, OneSeedGivesTheSameChestsContentsAndSlots) {
  const auto first = chests_of_world("77", 1);
  // Two empty lists would compare equal, so the comparison means something only once chests exist.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, chests_of_world("77", 9)) << "the shared generator plays no part";
  EXPECT_NE(first, chests_of_world("78", 1));
}

} // namespace

namespace {

// The chests the map generator's own dungeons get in one box of a v7 world.
VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::vector<std::pair<Pos, std::string>> generated_chests(uint64_t shared_seed) {
  test::TestServer ts({.settings = {{"mg_name", "v7"}, {"seed", "42"}}, .seed = shared_seed});
  World& world = ts.api().world();
  // Emerging the area makes the v7 generator build it, dungeons included, so the chests come from
  // real notices and not from hand-made ones.
  world.emerge_area({-80, -80, -80}, {79, -1, 79});
  std::vector<std::pair<Pos, std::string>> out;
  for (const Pos& p : world.find_nodes_in_area({-80, -80, -80}, {79, -1, 79}, {"default:chest"}).positions) {
    // Facing and slots are joined into one string, with a separator written for empty slots too,
    // so an item that moved to another slot makes the strings differ.
    std::string slots = std::to_string(world.get_node(p).param2);
    for (const ItemStack& s : world.find_meta(p)->inventory().list("main")->stacks()) slots += "|" + s.to_string();
    out.emplace_back(p, slots);
  }
  return out;
}
VK_GCC_STRING_FALSE_POSITIVES_ON

TEST(DungeonWorlds, GeneratedDungeonsGetTheSameChestsInEveryWorldOfTheSeed) {
  const auto first = generated_chests(1);
  ASSERT_FALSE(first.empty()) << "seed 42 has dungeons with chests in this box";
  EXPECT_EQ(first, generated_chests(7));
}

} // namespace

namespace {

TEST(DungeonAliases, AnAliasNamingNoNodeMatchesNothingAndWarnsOnce) {
  // Only the loot module is asked for, so the nodes that the map generator aliases should name are
  // not registered.
  test::TestServer ts({.modules = std::vector<std::string>{"dungeon_loot"}, .settings = {{"mg_name", "singlenode"}}});
  DungeonLoot& loot = *ts.api().modules().table<DungeonLoot>("dungeon_loot");
  for (int i = 0; i < 3; ++i) {
    const DungeonRoom room = loot.find_walls({0, 0, 0});
    EXPECT_TRUE(room.walls.empty());
    EXPECT_EQ(room.type, "normal");
  }
  int warnings = 0;
  // find returns 0 when the line begins with the text, and each such match adds 1. Three searches
  // must still leave a single warning.
  for (const auto& [level, line] : ts.log.lines) warnings += line.find("[dungeon_loot] The map generator alias") == 0;
  EXPECT_EQ(warnings, 1);
}

} // namespace
