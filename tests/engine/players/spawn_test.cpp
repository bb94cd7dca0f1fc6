// The engine's spawn: the search outward from the origin, static_spawnpoint,
// generated ground under a new player, and game code placing respawns.
#include <gtest/gtest.h>

#include "engine/players/engine_spawn.h"
#include "engine/players/player.h"
#include "tests/engine/mapgen/terrain_server.h"

using namespace vk;
using namespace vk::test;

TEST(EngineSpawn, SearchTakesTheNearestColumnAboveWaterAndLowEnough) {
  // Levels are judged against this height: 1 is refused as not above water, 17 as 16 over it,
  // while 16 still passes.
  const int32_t water = 1;
  struct Case {
    const char* what;
    SpawnLevelFn level;
    std::optional<Vec3d> want;
  };
  const Case cases[] = {
      {"the origin itself", [](int32_t, int32_t) { return std::optional<int32_t>(5); }, Vec3d{0, 5, 0}},
      {"sea near the origin, land on the second ring",
       [](int32_t x, int32_t z) { return std::max(std::abs(x), std::abs(z)) >= 32 ? std::optional<int32_t>(3) : std::nullopt; },
       Vec3d{-32, 3, -32}},
      {"at water level or 16 over it does not count",
       [](int32_t x, int32_t z) {
         // Distance is by square rings, 16 nodes apart. Rings 0 to 32 give levels 1 or 17 and are
         // refused, so the first match is on ring 48, at its corner with both coordinates
         // negative.
         int r = std::max(std::abs(x), std::abs(z));
         return std::optional<int32_t>(r < 16 ? 1 : r < 48 ? 17 : 16);
       },
       Vec3d{-48, 16, -48}},
      {"nothing within 4000 nodes", [](int32_t, int32_t) { return std::optional<int32_t>(); }, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = search_spawn(c.level, water);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.what;
    // Guards the dereference: a mismatch in presence is already reported above, and an empty
    // result has no position to compare.
    if (got && c.want) {
      EXPECT_EQ(*got, *c.want) << c.what;
    }
  }
  auto nowhere = [](int32_t, int32_t) { return std::optional<int32_t>(); };
  // Where the search finds nothing, the spawn falls back to the origin column, one node above the
  // water: 1 + 1 = 2.
  EXPECT_EQ(engine_spawn(nowhere, water), (Vec3d{0, 2, 0}));
}

TEST(EngineSpawn, ANewPlayerStandsOnGeneratedGroundAboveWaterUnlessGameCodePlacesThem) {
  TerrainServer ts(2, {{"static_spawnpoint", ""}});
  PlayerManager& players = ts.server.engine().players;
  auto alice = players.join("alice");
  Pos feet = round_to_node(alice->pos());
  // The same bounds as in the search with water at 1: above the water, less than 16 over it.
  EXPECT_GT(feet.y, 1);
  EXPECT_LT(feet.y, 17);
  // Generated before the join answered: air to stand in, solid ground below.
  const ItemRegistry& items = ts.server.engine().items;
  EXPECT_EQ(ts.world.get_node(feet).name, "air");
  const ItemDef& ground = items.node_def(ts.world.get_content(feet - Pos{0, 1, 0}));
  EXPECT_TRUE(ground.walkable) << ground.name;
  EXPECT_EQ(ground.liquidtype, LiquidType::none) << ground.name;

  // A respawn lands there again unless a respawn callback places the player.
  alice->set_pos({500, 80, 500});
  // No callback is registered yet, so the engine picks the place. Positions are compared as nodes
  // here, and exactly below, where the callback sets them.
  players.respawn(*alice);
  EXPECT_EQ(round_to_node(alice->pos()), feet);
  players.register_on_respawnplayer([](Player& p) {
    p.set_pos({7, 8, 9});
    return true;
  });
  // The callback returned true, so the engine leaves the position it set instead of moving the
  // player back to the spawn.
  players.respawn(*alice);
  EXPECT_EQ(alice->pos(), (Vec3d{7, 8, 9}));
}
