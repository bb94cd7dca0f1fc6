/*
 * Follows the positions of rooms and decorations from the generator to the callbacks registered on
 * the service. Generating a chunk collects notices, written_work packs them into a function, and
 * calling that function runs the callbacks while the service exposes the notices. Since they are
 * gone afterwards, the callbacks here copy what they need. The last test checks that a server
 * hands its modules the same service the engine owns.
 */
#include <gtest/gtest.h>

#include "mapgen_fixture.h"
#include "support/test_server.h"

namespace vk::mapgen_test {
namespace {

// Sets no climate point or height range, so the defaults apply; the temple test registers it as
// the only biome.
BiomeDef everywhere(const std::string& name, const std::string& stone) {
  BiomeDef b;
  b.name = name;
  b.node_stone = stone;
  return b;
}

// Both lists grow together, one entry for each chunk whose callbacks ran.
struct Seen {
  std::vector<GenNotices> notices;
  std::vector<std::pair<Pos, Pos>> corners;
};

// Generates deep chunks until one holds a room, running the callbacks.
Seen generate_until_rooms(MapgenWorld& w, bool temples) {
  Seen seen;
  w.mapgen->register_on_generated([&](const Pos& a, const Pos& b, uint64_t) {
    seen.notices.push_back(w.mapgen->notices());
    seen.corners.push_back({a, b});
  });
  auto g = w.mapgen->make_generator();
  // Walks up to 12 chunks along x at heights -192 to -113. If none holds a room, the last entry is
  // empty and the caller's expectation fails.
  for (int cx = 0; cx < 12; ++cx) {
    auto c = generate(*g, chunk_min(cx, -2, 0), 5);
    // The second pair of parentheses runs the callbacks at once; without it the list read on the
    // next line would still be empty.
    g->written_work(c.nmin, c.nmax, 5)();
    const GenNotices& n = seen.notices.back();
    const auto& rooms = temples ? n.temple : n.dungeon;
    for (const Pos& p : rooms) {
      // The loot search's view: floor under the notice, walls along x and z
      // with wall-like floor in front and wall above.
      content_t wall = temples ? w.id("t:desert_stone") : w.id("t:cobble");
      // Temples have one wall material here, dungeons two.
      content_t moss = temples ? wall : w.id("t:mossycobble");
      auto wall_like = [&](const Pos& q) { return c.at(q) == wall || c.at(q) == moss; };
      EXPECT_TRUE(wall_like(p + Pos{0, -1, 0})) << pos_to_string(p);
      EXPECT_EQ(c.at(p), CONTENT_AIR);
      int walls = 0;
      for (Pos d : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}})
        for (int i = 1; i <= 9; ++i) {
          Pos q = p + d * i;
          if (!c.vm.area.contains(q) || !wall_like(q)) continue;
          walls += wall_like(q - d + Pos{0, -1, 0}) && wall_like(q + Pos{0, 1, 0});
          break;
        }
      // One of the four sides may fail, for instance where it is open.
      EXPECT_GE(walls, 3) << pos_to_string(p);
    }
    if (!rooms.empty()) break;
  }
  return seen;
}

TEST(Notices, DungeonsAreReportedToTheChunkCallbacks) {
  MapgenWorld w("v7", "8");
  Seen seen = generate_until_rooms(w, false);
  ASSERT_FALSE(seen.notices.empty());
  EXPECT_FALSE(seen.notices.back().dungeon.empty()) << "some deep chunk holds a dungeon";
  EXPECT_TRUE(seen.notices.back().temple.empty());
  EXPECT_EQ(seen.corners.back().first.y, -192);
  EXPECT_TRUE(w.mapgen->notices().empty()) << "notices are only valid inside the callback";
}

TEST(Notices, RoomsInDesertStoneAreTemples) {
  MapgenWorld w("v7", "8");
  // The biome must be in the registry before the helper makes its generator.
  w.mapgen->registry.register_biome(everywhere("desert", "t:desert_stone"));
  Seen seen = generate_until_rooms(w, true);
  ASSERT_FALSE(seen.notices.empty());
  EXPECT_FALSE(seen.notices.back().temple.empty());
  EXPECT_TRUE(seen.notices.back().dungeon.empty());
}

TEST(Notices, DecorationNoticesFollowTheirChunk) {
  MapgenWorld w("flat", "3");
  BiomeDef plains;
  plains.name = "plains", plains.node_top = "t:dirt_with_grass", plains.depth_top = 1;
  w.mapgen->registry.register_biome(plains);
  DecorationDef d;
  d.name = "t:butterfly";
  d.place_on = {"t:dirt_with_grass"}, d.sidelen = 80, d.fill_ratio = 0.005, d.decoration = {"t:plant"};
  d.place_offset_y = 2;
  // Registration returns an optional id, which is also the key of the decoration's notices.
  uint32_t id = *w.mapgen->registry.register_decoration(d);
  std::vector<Pos> noticed;
  w.mapgen->register_on_generated([&](const Pos&, const Pos&, uint64_t) {
    auto it = w.mapgen->notices().decoration.find(id);
    // A chunk without this decoration has no entry, and the earlier result then stays.
    if (it != w.mapgen->notices().decoration.end()) noticed = it->second;
  });
  auto g = w.mapgen->make_generator();
  auto c = generate(*g, chunk_min(0, 0, 0), 1);
  // Holds the first chunk's work back without running it. Its notices must be bound by now, since
  // the second chunk is generated before the call below.
  auto first_written = g->written_work(c.nmin, c.nmax, 1);
  generate(*g, chunk_min(1, 0, 0), 1); // a second chunk before the first is written
  g->written_work(c.nmin + Pos{80, 0, 0}, c.nmax + Pos{80, 0, 0}, 1);
  first_written();
  ASSERT_FALSE(noticed.empty());
  for (const Pos& p : noticed) {
    EXPECT_TRUE(p.x >= c.nmin.x && p.x <= c.nmax.x) << "the first chunk's own notices";
    EXPECT_EQ(c.at(p), w.id("t:dirt_with_grass"));
    // An offset of 0 would place the plant one above the ground, so an offset of 2 gives 1 + 2 =
    // 3.
    EXPECT_EQ(c.at(p + Pos{0, 3, 0}), w.id("t:plant")) << "offset 2 holds the node three above the ground";
  }
}

TEST(MapgenService, TheEngineOwnsItAndModulesReachIt) {
  test::TestServer server(test::TestServerOptions{.modules = std::vector<std::string>{},
                                                  .settings = {{"mg_name", "v6"}, {"seed", "17"}}});
  Mapgen& m = server.api().mapgen();
  // Compares addresses, so a second service with equal settings would not pass.
  EXPECT_EQ(&m, &server.engine().mapgen);
  EXPECT_EQ(m.params().mg_name, "v6");
  EXPECT_EQ(m.settings_table()["seed"], "17");
}

} // namespace
} // namespace vk::mapgen_test
