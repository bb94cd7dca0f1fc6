/*
 * Checks where players appear in the world when they join and when they respawn. The spiral test
 * walks the search grid alone, without a server; the others drive a test server through console
 * commands and compare positions. On a v7 map, new players share one spot on the 64-node grid, and
 * a respawn prefers a bed position. With certain settings the spot is the engine's own spawn point
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/mapgen/mapgen.h"
#include "engine/players/player_manager.h"
#include "mods/beds/beds_table.h"
#include "mods/spawn/spawn_search.h"
#include "support/test_server.h"

namespace vk {
namespace {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// The test server fixes players at the origin unless the setting is cleared.
std::unique_ptr<test::TestServer> server(SettingList settings) {
  // Inserted at the front so that a test's own entry comes later in the list, as with the "5,6,7"
  // case of the last test.
  settings.insert(settings.begin(), {"static_spawnpoint", ""});
  return std::make_unique<test::TestServer>(test::TestServerOptions{
      .modules = std::vector<std::string>{"player_api", "default", "beds", "spawn"}, .settings = std::move(settings)});
}

Vec3d pos_of(test::TestServer& s, const std::string& name) { return s.engine().players.get(name)->pos(); }

TEST(SpawnSpiral, WalksTheSquareSpiralOfTheGrid) {
  const std::vector<std::pair<int, int>> first = {{0, 0},     {0, 64},    {-64, 64}, {-64, 0},  {-64, -64},
                                                  {0, -64},   {64, -64},  {64, 0},   {64, 64},  {64, 128}};
  SpawnSpiral spiral;
  int min_x = 0, max_x = 0, min_z = 0, max_z = 0;
  // The walk steps towards +z first, then turns to -x. After all the steps x spans -4096 to 4032,
  // which at 64 apart is 8128 / 64 + 1 = 128 columns. An even number of cells cannot be centred on
  // the origin, so x reaches one cell further down and z one cell further up.
  for (int i = 0; i < kSpawnGridSide * kSpawnGridSide; ++i, spiral.advance()) {
    Pos p = spiral.current();
    if (i < int(first.size())) {
      EXPECT_EQ(std::make_pair(p.x, p.z), first[size_t(i)]) << i;
    }
    EXPECT_EQ(p.y, 8);
    min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
    min_z = std::min(min_z, p.z), max_z = std::max(max_z, p.z);
  }
  EXPECT_EQ(min_x, -4096);
  EXPECT_EQ(max_x, 4032);
  EXPECT_EQ(min_z, -4032);
  EXPECT_EQ(max_z, 4096);
}

TEST(Spawn, NewPlayersLandAtOnePlaceInAGrassyOrWoodedBiome) {
  auto s = server({{"mg_name", "v7"}, {"seed", "42"}});
  s->cmd("join alice");
  s->cmd("join bob");
  Vec3d a = pos_of(*s, "alice");
  EXPECT_EQ(a, pos_of(*s, "bob"));
  EXPECT_EQ(std::fmod(a.x, 64), 0);
  EXPECT_EQ(std::fmod(a.z, 64), 0);
  Mapgen& mapgen = s->api().mapgen();
  // The biome is read at y 8, the height the spiral's positions carry, and not at the height where
  // the player stands.
  auto biome = mapgen.biome_at({int32_t(a.x), 8, int32_t(a.z)});
  ASSERT_TRUE(biome);
  const std::string name = mapgen.biome_name(*biome);
  EXPECT_TRUE(name == "taiga" || name == "coniferous_forest" || name == "deciduous_forest" || name == "grassland" ||
              name == "savanna")
      << name;
  EXPECT_EQ(mapgen.spawn_level(int32_t(a.x), int32_t(a.z)), std::optional<int32_t>(int32_t(a.y)));
}

TEST(Spawn, ARespawnGoesToTheBedWhenThereIsOne) {
  auto s = server({{"mg_name", "v7"}, {"seed", "42"}});
  s->cmd("join alice");
  s->cmd("join bob");
  const Vec3d spawn = pos_of(*s, "alice");
  // Written straight into the beds table, so no bed has to be placed or slept in. Bob gets no
  // entry and shows the fallback.
  find_beds(s->api())->spawn["alice"] = {100.5, 20, -7};
  for (const char* name : {"alice", "bob"}) {
    s->cmd(std::string("pos ") + name + " 300,40,300");
    s->cmd(std::string("die ") + name);
    s->cmd(std::string("respawn ") + name);
  }
  EXPECT_EQ(pos_of(*s, "alice"), (Vec3d{100.5, 20, -7}));
  EXPECT_EQ(pos_of(*s, "bob"), spawn);
}

TEST(Spawn, SwitchedOffItLeavesPlayersToTheEngine) {
  const SettingList cases[] = {
      {{"mg_name", "v6"}},
      {{"mg_name", "singlenode"}},
      {{"mg_name", "v7"}, {"static_spawnpoint", "5,6,7"}},
      {{"mg_name", "v7"}, {"engine_spawn", "true"}},
  };
  for (const auto& settings : cases) {
    auto s = server(settings);
    // Read before anyone joins, as the value that the joining player's position must match.
    const Vec3d engine_spawn = s->engine().players.spawn_point();
    s->cmd("join alice");
    EXPECT_EQ(pos_of(*s, "alice"), engine_spawn) << settings.back().first << "=" << settings.back().second;
  }
}

} // namespace
} // namespace vk
