// The world around players: generation on worker threads merged in request
// order, the emerge queue's order and bounds, the active area it feeds, and
// unloading and loading again without generating twice.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/server/emerge_queue.h"
#include "engine/server/emerge_settings.h"
#include "tests/engine/mapgen/terrain_server.h"

using namespace vk;
using namespace vk::test;

namespace {

// Steps in real time until the players wait for nothing (the workers run
// meanwhile); false when that takes longer than `seconds` of wall time.
bool step_until_settled(TestServer& server, double seconds = 20) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Engine& e = server.engine();
  do {
    e.step(0.1);
    if (e.emerge.waiting_blocks() == 0 && e.world.pending_chunks() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// Counts the chunks each generator computes.
struct CountingGenerator : ChunkGenerator {
  std::unique_ptr<GeneratorBase> inner;
  std::atomic<int>* count;
  void generate(VoxelBuffer& buf, const Pos& a, const Pos& b, uint64_t seed) override {
    ++*count;
    inner->generate(buf, a, b, seed);
  }
  std::function<void()> written_work(const Pos& a, const Pos& b, uint64_t seed) override {
    return inner->written_work(a, b, seed);
  }
};

} // namespace

TEST(Emerge, OneAndEightWorkersGenerateTheSameRegionNodeForNode) {
  TerrainServer one(1), eight(8);
  ASSERT_EQ(one.world.emerge_threads(), 1u);
  ASSERT_EQ(eight.world.emerge_threads(), 8u);
  // 3 x 2 x 3 chunks at the surface, with trees reaching between them.
  const Pos a{-112, -112, -112}, b{127, 47, 127};
  EXPECT_EQ(one.world.emerge_area(a, b), 18 * 125);
  EXPECT_EQ(eight.world.emerge_area(a, b), 18 * 125);
  VoxelBuffer x = one.world.read_area(a, b), y = eight.world.read_area(a, b);
  EXPECT_EQ(x.content, y.content);
  EXPECT_EQ(x.param1, y.param1);
  EXPECT_EQ(x.param2, y.param2);
}

TEST(Emerge, PlanTakesNearestBlocksFirstAndThoseAheadBeforeThoseBehind) {
  auto all_missing = [](const Pos&) { return true; };
  EmergeViewer east{{8, 8, 8}, {1, 0, 0}};
  auto plan = plan_emerge({east}, 4, 7, all_missing);
  ASSERT_EQ(plan.size(), 7u);
  EXPECT_EQ(plan[0], (Pos{0, 0, 0})); // the viewer's own block
  EXPECT_EQ(plan[1], (Pos{1, 0, 0})); // the one straight ahead
  EXPECT_EQ(std::count(plan.begin(), plan.end(), Pos{-1, 0, 0}), 0) << "the one behind waits";
  for (const Pos& p : plan) EXPECT_GE(p.x, 0) << pos_to_string(p);

  // Blocks in the map are passed over; the bound holds for each viewer, and
  // a second viewer gets its share even when the first wants more.
  EmergeViewer far_west{{-800, 8, 8}, {-1, 0, 0}};
  auto only_new = [](const Pos& bp) { return bp.x != 0; };
  plan = plan_emerge({east, far_west}, 4, 5, only_new);
  ASSERT_EQ(plan.size(), 10u);
  EXPECT_EQ(plan[0], (Pos{1, 0, 0}));
  EXPECT_EQ(std::count_if(plan.begin(), plan.end(), [](const Pos& p) { return p.x < -40; }), 5);
  EXPECT_EQ(plan[5], (Pos{-50, 0, 0}));

  // A look that starts past the nearest blocks known to be in the map (the
  // viewer's own and the six beside) asks nothing of them and plans the same.
  auto beyond_neighbours = [](const Pos& bp) { return bp.dot(bp) > 1; };
  ViewerPlan full = plan_viewer_emerge(east, 4, 7, 0, beyond_neighbours);
  EXPECT_EQ(full.present, 7u);
  ViewerPlan past = plan_viewer_emerge(east, 4, 7, full.present, [&](const Pos& bp) {
    EXPECT_GT(bp.dot(bp), 1) << "asked again: " << pos_to_string(bp);
    return beyond_neighbours(bp);
  });
  EXPECT_EQ(past.blocks, full.blocks);
  EXPECT_EQ(past.present, full.present);
}

TEST(Emerge, OutOfRangeSettingsAreClampedWithAWarning) {
  TestServer server(TestServerOptions{
      .settings = {{"num_emerge_threads", "-3"}, {"max_block_generate_distance", "100000"}}, .start = false});
  EmergeSettings s = read_emerge_settings(server.engine().settings, server.engine().log);
  EXPECT_EQ(s.threads, 1);
  EXPECT_EQ(s.generate_distance, 32);
  EXPECT_EQ(s.requests_per_player, 40);
  EXPECT_TRUE(server.log.contains("num_emerge_threads = -3 is out of range 1..32; using 1"));
  EXPECT_TRUE(server.log.contains("max_block_generate_distance = 100000 is out of range 0..32; using 32"));
}

TEST(Emerge, BlocksAroundAPlayerAreGeneratedAndActiveWithoutAskingThenLoadedNotGeneratedAgain) {
  TempDir dir;
  std::atomic<int> generated{0};
  auto counting_world = [&](TestServer& s) {
    mapgen_test::add_content(s.engine().items);
    mapgen_test::add_full_tables(s.engine().mapgen.registry);
    std::vector<std::unique_ptr<ChunkGenerator>> gens;
    for (int i = 0; i < 2; ++i) {
      auto g = std::make_unique<CountingGenerator>();
      g->inner = s.engine().mapgen.make_generator();
      g->count = &generated;
      gens.push_back(std::move(g));
    }
    s.engine().world.set_chunk_generators(std::move(gens));
  };
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"mg_name", "v7"}, {"seed", "7"}, {"max_block_generate_distance", "4"}, {"active_block_range", "2"}};
  Pos spot{300, 10, -200};
  int first_round = 0;
  {
    TestServer server(TestServerOptions{
        .settings = settings, .world_dir = dir.path(), .start = false, .world_around_players = true});
    counting_world(server);
    World& world = server.engine().world;
    auto alice = server.engine().players.join("alice");
    alice->set_pos(Vec3d(spot));
    EXPECT_EQ(world.get_node(spot).name, "ignore");
    ASSERT_TRUE(step_until_settled(server));
    for (int dz = -3; dz <= 3; ++dz)
      for (int dx = -3; dx <= 3; ++dx)
        EXPECT_NE(world.get_node(spot + Pos{dx * 16, 0, dz * 16}).name, "ignore") << dx << "," << dz;
    server.step(1.1); // the active set follows
    EXPECT_TRUE(world.is_block_active(node_to_block(spot) + Pos{2, 0, 0}));
    EXPECT_FALSE(world.is_block_active(node_to_block(spot) + Pos{3, 0, 0}));
    first_round = generated.load();
    EXPECT_GT(first_round, 0);

    // Away and back after the blocks unloaded: loaded from the store.
    alice->set_pos({5000, 10, 5000});
    ASSERT_TRUE(step_until_settled(server));
    server.engine().settings.set("server_unload_unused_data_timeout", "1");
    server.step(2.5);
    EXPECT_EQ(world.loaded_block(node_to_block(spot)), nullptr);
    int before_return = generated.load();
    alice->set_pos(Vec3d(spot));
    ASSERT_TRUE(step_until_settled(server));
    EXPECT_EQ(generated.load(), before_return);
    EXPECT_NE(world.get_node(spot).name, "ignore");
    server.engine().shutdown();
  }
  // A new run over the same world generates none of it again.
  TestServer again(
      TestServerOptions{.settings = settings, .world_dir = dir.path(), .start = false, .world_around_players = true});
  counting_world(again);
  int before = generated.load();
  auto alice = again.engine().players.join("alice");
  alice->set_pos(Vec3d(spot));
  ASSERT_TRUE(step_until_settled(again));
  EXPECT_EQ(generated.load(), before);
}

TEST(Emerge, AroundAPlayerWhoStandsStillBlocksStayInUseAndAnUnloadedOneComesBack) {
  TestServer server(TestServerOptions{.settings = {{"mg_name", "singlenode"},
                                                   {"max_block_generate_distance", "4"},
                                                   {"active_block_range", "1"},
                                                   {"server_unload_unused_data_timeout", "8"}},
                                      .world_around_players = true});
  World& world = server.engine().world;
  auto alice = server.engine().players.join("alice");
  alice->set_pos({8, 8, 8});
  ASSERT_TRUE(step_until_settled(server));
  const Pos outside_active{3, 0, 0}; // within the generate distance, outside the active range
  ASSERT_NE(world.loaded_block(outside_active), nullptr);
  // Looks around her are rare while nothing is missing, yet often enough
  // that no block near her reaches the unload timeout.
  server.step(30);
  EXPECT_NE(world.loaded_block(outside_active), nullptr);
  // A block that left the map is missed at the next step and loaded again.
  ASSERT_TRUE(world.unload_block(outside_active));
  server.step(0.1);
  EXPECT_NE(world.loaded_block(outside_active), nullptr);
}

namespace {

// Every block is stored (as air); the order in which blocks are loaded is kept.
struct RecordingStore : BlockStore {
  std::vector<Pos> loads;
  std::optional<MapBlock> load(const Pos& blockpos) override {
    loads.push_back(blockpos);
    return MapBlock(blockpos);
  }
  bool save(const std::vector<const MapBlock*>&) override { return true; }
  std::optional<std::string> get_world_value(const std::string&) override { return std::nullopt; }
  void set_world_value(const std::string&, const std::string&) override {}
};

} // namespace

TEST(Emerge, KeptPlansLoadWhatAFreshLookAroundWouldAtEveryStep) {
  TestServer server(TestServerOptions{.settings = {{"static_spawnpoint", "0,0,0"},
                                                   {"max_block_generate_distance", "3"},
                                                   {"max_emerge_requests_per_player", "4"},
                                                   {"active_block_range", "0"},
                                                   {"server_unload_unused_data_timeout", "100000"}},
                                      .start = false,
                                      .world_around_players = true});
  Engine& e = server.engine();
  auto owned = std::make_unique<RecordingStore>();
  RecordingStore& store = *owned;
  e.world.set_block_store(std::move(owned));
  auto alice = e.players.join("alice");
  auto bob = e.players.join("bob");
  alice->set_pos({8, 8, 8});
  bob->set_pos({40, 8, 8});
  auto missing = [&](const Pos& bp) { return e.world.loaded_block(bp) == nullptr; };
  for (int n = 0; n < 90; ++n) {
    // Between steps: walking into the next block, turning a little, a block
    // in range leaving the map, and blocks ahead loaded by other means.
    if (n % 7 == 6) alice->set_pos(alice->pos() + Vec3d{16, 0, 0});
    if (n % 5 == 2) bob->set_look(0.3 * n, 0.1);
    if (n == 40) {
      ASSERT_TRUE(e.world.unload_block(node_to_block(round_to_node(bob->pos())) + Pos{0, 1, 0}));
    }
    if (n == 55) {
      const Pos ahead = round_to_node(alice->pos()) + Pos{32, 0, 0};
      e.world.emerge_area(ahead, ahead + Pos{16, 0, 0});
    }
    std::vector<EmergeViewer> viewers;
    for (const auto& p : e.players.connected()) viewers.push_back({p->pos(), p->look_dir()});
    const std::vector<Pos> expected = plan_emerge(viewers, 3, 4, missing);
    store.loads.clear();
    e.step(0.1);
    ASSERT_EQ(store.loads, expected) << "step " << n;
  }
}
