// Liquid that settles: the same flows run with the queueing the liquid pass
// used before (every processed source queued all six neighbours again, so
// still water was walked on every pass) and with today's, compared cell by
// cell after every pass; still water then costs no work; unsettled water
// flows on across a restart exactly as it would have without one.
#include <deque>
#include <functional>
#include <unordered_set>

#include "map_fixture.h"
#include "tests/engine/mapgen/terrain_server.h"

using namespace vk;
using namespace vk::test;

namespace {

const Pos kAll[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
const Pos kLow{-20, -9, -20}, kHigh{20, 4, 20}; // the cells compared, over a floor at y = -9

void register_flow_nodes(ItemRegistry& items) {
  items.register_item(node_def("t:stone"));
  auto liquid = [&](const std::string& name, int range, bool renewable, int viscosity) {
    for (auto kind : {LiquidType::source, LiquidType::flowing}) {
      ItemDef d = clear_node(name + (kind == LiquidType::source ? "_source" : "_flowing"));
      d.sunlight_propagates = false;
      d.buildable_to = true;
      d.liquidtype = kind;
      d.liquid_alternative_source = name + "_source";
      d.liquid_alternative_flowing = name + "_flowing";
      d.liquid_range = range;
      d.liquid_renewable = renewable;
      d.liquid_viscosity = viscosity;
      items.register_item(std::move(d));
    }
  };
  liquid("t:water", 8, true, 1);
  liquid("t:lava", 3, false, 3);
}

// The queueing of before: a de-duplicating set beside a FIFO queue, fed by
// the same node changes, driving the world's own flow rule.
class QueueingOfBefore {
public:
  explicit QueueingOfBefore(World& world) : world_(world) {}
  // What the world queued after a node changed at `p`.
  void changed(const Pos& p) {
    auto is_liquid = [&](const Pos& q) { return world_.def_at(q).liquidtype != LiquidType::none; };
    bool near_liquid = is_liquid(p);
    for (const Pos& d : kAll)
      if (is_liquid(p + d)) {
        near_liquid = true;
        enqueue(p + d, 0);
      }
    if (near_liquid) enqueue(p, 0);
  }
  void pass() {
    size_t n = queue_.size();
    for (size_t k = 0; k < n && !queue_.empty(); ++k) {
      auto [pos, wait] = queue_.front();
      queue_.pop_front();
      if (wait > 0) {
        queue_.push_back({pos, wait - 1});
        continue;
      }
      queued_.erase(pos);
      World::LiquidFlow flow = world_.flow_liquid_cell(pos);
      if (!flow.spreads) continue;
      if (!flow.from_source) changed(pos); // the cell was written
      for (const Pos& d : kAll) enqueue(pos + d, flow.wait);
    }
  }
  size_t size() const { return queue_.size(); }

private:
  void enqueue(const Pos& p, int wait) {
    if (queued_.insert(p).second) queue_.push_back({p, wait});
  }
  World& world_;
  std::deque<std::pair<Pos, int>> queue_;
  std::unordered_set<Pos, PosHasher> queued_;
};

// One world of the comparison; `before` drives it with the old queueing.
// A world folder given: a world opened again finds its blocks there as they were.
struct FlowWorld {
  explicit FlowWorld(bool before, const std::string& world_dir = "", bool fresh = true)
      : server(TestServerOptions{.world_dir = world_dir, .start = false}), world(server.engine().world) {
    register_flow_nodes(server.engine().items);
    world.emerge_area(kLow - Pos{16, 16, 16}, kHigh + Pos{16, 16, 16});
    if (fresh)
      for (int z = kLow.z; z <= kHigh.z; ++z)
        for (int x = kLow.x; x <= kHigh.x; ++x) world.set_node({x, kLow.y, z}, Node{"t:stone"});
    if (before) old_queue.emplace(world);
  }
  void set(const Pos& p, const std::string& name) {
    ASSERT_TRUE(world.set_node(p, Node{name}));
    if (old_queue) old_queue->changed(p);
  }
  void pass() {
    if (old_queue) old_queue->pass();
    else world.run_liquid_pass();
  }
  TestServer server;
  World& world;
  std::optional<QueueingOfBefore> old_queue;
};

using Placer = std::function<void(const Pos&, const std::string&)>;
struct Flow {
  const char* name;
  int passes;
  // From this pass on only the settled end is compared: a node changed beside
  // water that had settled. The queueing of before kept the cells around still
  // water queued all the time, so the answer to such a change waited for their
  // turn (up to the liquid's viscosity in passes); today it comes on the next pass.
  int same_every_pass_until = 1 << 30;
  // Called before each pass with its number: builds the scene and changes it later.
  std::function<void(int pass, const Placer& set)> script;
};

void box(const Placer& set, Pos a, Pos b, const std::string& name) {
  for (int z = a.z; z <= b.z; ++z)
    for (int y = a.y; y <= b.y; ++y)
      for (int x = a.x; x <= b.x; ++x) set({x, y, z}, name);
}

const Flow kFlows[] = {
    {.name = "a source on a slope",
     .passes = 160,
     .script =
         [](int pass, const Placer& set) {
           if (pass != 0) return;
           for (int x = -10; x <= 10; ++x) box(set, {x, -8, -3}, {x, -x / 3 - 3, 3}, "t:stone"); // steps down to +x
           set({-10, 1, 0}, "t:water_source");
         }},
    {.name = "a pool filled and emptied",
     .passes = 90,
     .script =
         [](int pass, const Placer& set) {
           if (pass == 0) {
             box(set, {-5, -4, -5}, {5, -4, 5}, "t:stone");
             box(set, {-5, -3, -5}, {5, -1, -5}, "t:stone");
             box(set, {-5, -3, 5}, {5, -1, 5}, "t:stone");
             box(set, {-5, -3, -4}, {-5, -1, 4}, "t:stone");
             box(set, {5, -3, -4}, {5, -1, 4}, "t:stone");
             set({-4, -3, -4}, "t:water_source");
             set({-2, -3, -4}, "t:water_source"); // the pool fills through the renewal rule
           }
           if (pass == 45) {
             box(set, {-4, -3, -4}, {4, -1, 4}, "air"); // emptied at once, then an outlet opened
             set({5, -3, 0}, "air");
           }
         }},
    {.name = "two liquids meeting",
     .passes = 80,
     .script =
         [](int pass, const Placer& set) {
           if (pass == 0) {
             box(set, {-10, -2, -2}, {10, -2, 2}, "t:stone");
             set({-6, -1, 0}, "t:water_source");
             set({6, -1, 0}, "t:lava_source");
           }
           if (pass == 30) set({-6, -1, 0}, "air"); // the water runs dry, the lava flows on
         }},
    {.name = "the renewable-source rule",
     .passes = 60,
     .same_every_pass_until = 20,
     .script =
         [](int pass, const Placer& set) {
           if (pass == 0) {
             box(set, {-8, -2, -1}, {8, -2, 1}, "t:stone");
             for (int x = -6; x <= 6; x += 2) set({x, -1, 0}, "t:water_source");
             set({0, -2, 0}, "air"); // one gap under the row: no renewal over air
             set({4, -1, 6}, "t:lava_source"); // lava is not renewable
             set({6, -1, 6}, "t:lava_source");
           }
           if (pass == 20) set({-6, -1, 0}, "t:stone");
         }},
};

std::string cell_text(World& w, const Pos& p) {
  Node n = w.get_node(p);
  return n.name + "/" + std::to_string(n.param2);
}

bool same_cell(World& a, World& b, const Pos& p) {
  return a.get_content(p) == b.get_content(p) && a.get_node(p).param2 == b.get_node(p).param2;
}

// The first cell where the two worlds differ, or "".
std::string first_difference(World& a, World& b) {
  for (int z = kLow.z; z <= kHigh.z; ++z)
    for (int y = kLow.y; y <= kHigh.y; ++y)
      for (int x = kLow.x; x <= kHigh.x; ++x) {
        Pos p{x, y, z};
        if (!same_cell(a, b, p)) return pos_to_string(p) + ": before " + cell_text(a, p) + ", now " + cell_text(b, p);
      }
  return "";
}

} // namespace

TEST(LiquidSettling, FlowsMatchTheQueueingOfBeforeCellByCellAndPassByPass) {
  for (const Flow& flow : kFlows) {
    SCOPED_TRACE(flow.name);
    FlowWorld before(true), now(false);
    Placer set_before = [&](const Pos& p, const std::string& n) { before.set(p, n); };
    Placer set_now = [&](const Pos& p, const std::string& n) { now.set(p, n); };
    bool moved = false;
    for (int pass = 0; pass < flow.passes; ++pass) {
      flow.script(pass, set_before);
      flow.script(pass, set_now);
      before.pass();
      now.pass();
      moved = moved || now.world.liquid_cells_last_pass() > 0;
      if (pass < flow.same_every_pass_until || pass == flow.passes - 1) {
        ASSERT_EQ(first_difference(before.world, now.world), "") << "after pass " << pass;
      }
    }
    EXPECT_TRUE(moved);
    // The queueing of before still walks the water; today's has settled.
    EXPECT_EQ(now.world.pending_liquid_updates(), 0u);
    EXPECT_EQ(now.world.liquid_cells_last_pass(), 0u);
  }
}

TEST(LiquidSettling, UnsettledWaterFlowsOnAfterARestartAsWithout) {
  const Flow& slope = kFlows[0];
  TempDir dir;
  FlowWorld without(false);
  Placer set_without = [&](const Pos& p, const std::string& n) { without.set(p, n); };
  const int restart_at = 25;
  {
    FlowWorld first(false, dir.file("w"));
    Placer set_first = [&](const Pos& p, const std::string& n) { first.set(p, n); };
    for (int pass = 0; pass < restart_at; ++pass) {
      slope.script(pass, set_first);
      slope.script(pass, set_without);
      first.pass();
      without.pass();
    }
    ASSERT_GT(first.world.pending_liquid_updates(), 0u); // still running
    first.server.engine().shutdown();
  }
  FlowWorld again(false, dir.file("w"), false);
  ASSERT_EQ(first_difference(without.world, again.world), "");
  EXPECT_EQ(again.world.pending_liquid_updates(), without.world.pending_liquid_updates());
  for (int pass = restart_at; pass < slope.passes; ++pass) {
    without.pass();
    again.pass();
    ASSERT_EQ(first_difference(without.world, again.world), "") << "after pass " << pass;
  }
  EXPECT_EQ(again.world.pending_liquid_updates(), 0u);
}

namespace {

// One chunk of still and moving liquid: an ocean with a shore and a hole in
// its floor, a lava pool beside air, a source hanging in the air, and just
// beyond the chunk's face at x = 47 | 48 a pond of sources on a slab.
class LiquidSceneGenerator : public ChunkGenerator {
public:
  explicit LiquidSceneGenerator(const ItemRegistry& items)
      : stone_(items.content_id("t:stone")), water_(items.content_id("t:water_source")),
        lava_(items.content_id("t:lava_source")) {}
  void generate(VoxelBuffer& buf, const Pos& lo, const Pos& hi, uint64_t) override {
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) {
          content_t c = CONTENT_AIR;
          if (y < -8 && !(x == -10 && z == -10 && y >= -20)) c = stone_;
          else if (x <= 0 && y <= 0) c = water_;
          else if (y == -8 && x >= 20 && x <= 24 && z >= 20 && z <= 24) c = lava_;
          else if (Pos{x, y, z} == Pos{30, 20, 30}) c = water_;
          else if (y >= 9 && y <= 10 && x >= 48 && x <= 51 && z >= -20 && z <= -18) c = y == 9 ? stone_ : water_;
          buf.content[buf.area.index({x, y, z})] = c;
        }
  }

private:
  content_t stone_, water_, lava_;
};

struct SceneWorld {
  // `queue_every_cell`: every cell of the chunk is queued afterwards as a
  // change there would queue it, still water included.
  explicit SceneWorld(bool queue_every_cell)
      : server(TestServerOptions{.start = false}), world(server.engine().world) {
    register_flow_nodes(server.engine().items);
    world.set_chunk_generator(std::make_unique<LiquidSceneGenerator>(server.engine().items));
    world.emerge_area(kChunkLow, kChunkLow);
    queued_at_first = world.pending_liquid_updates();
    if (queue_every_cell)
      for (int z = kChunkLow.z; z <= kChunkHigh.z; ++z)
        for (int y = kChunkLow.y; y <= kChunkHigh.y; ++y)
          for (int x = kChunkLow.x; x <= kChunkHigh.x; ++x) world.queue_liquid_update({x, y, z});
  }
  static constexpr Pos kChunkLow{-32, -32, -32}, kChunkHigh{47, 47, 47};
  TestServer server;
  World& world;
  size_t queued_at_first = 0;
};

} // namespace

TEST(LiquidSettling, AGeneratedChunkQueuesOnlyWhatCanFlowAndSettlesAsIfEveryCellWereQueued) {
  SceneWorld fresh(false), every(true);
  // The ocean's 33 x 9 x 80 sources are still but at its shore and over the hole.
  EXPECT_LT(fresh.queued_at_first, 3000u);
  EXPECT_GT(every.world.pending_liquid_updates(), 10 * fresh.queued_at_first);
  for (int pass = 0; pass < 120; ++pass) {
    fresh.world.run_liquid_pass();
    every.world.run_liquid_pass();
  }
  EXPECT_EQ(fresh.world.pending_liquid_updates(), 0u);
  EXPECT_EQ(every.world.pending_liquid_updates(), 0u);
  const Pos lo = SceneWorld::kChunkLow, hi = SceneWorld::kChunkHigh;
  VoxelBuffer a = fresh.world.read_area(lo, hi), b = every.world.read_area(lo, hi);
  EXPECT_EQ(a.content, b.content);
  EXPECT_EQ(a.param2, b.param2);
  // It flowed: onto the shore, down the hole, out of the pool and the hanging source.
  EXPECT_EQ(fresh.world.get_node({1, 0, 0}).name, "t:water_flowing");
  EXPECT_EQ(fresh.world.get_node({-10, -20, -10}).name.substr(0, 7), "t:water");
  EXPECT_EQ(fresh.world.get_node({25, -8, 22}).name, "t:lava_flowing");
  EXPECT_EQ(fresh.world.get_node({30, 19, 30}).name, "t:water_flowing");
}

namespace {

// Chunks merged one after the other, each named by a node inside it.
struct MergeOrder {
  const char* name;
  std::vector<Pos> chunks;
};

// The cells queued once the chunks are merged. `plain`: a node no chunk
// holds becomes floodable between the requests and the merges, so that the
// workers found the chunks' liquid cells with kinds that no longer hold and
// the map works them all out itself, block by block.
std::vector<Pos> queued_after_merging(World& world, ItemRegistry& items, const MergeOrder& order, bool plain) {
  ItemDef& unused = *items.find_mutable("t:unused");
  if (!plain) unused.floodable = true;
  for (const Pos& p : order.chunks) world.request_chunk_of(node_to_block(p));
  if (plain) unused.floodable = true;
  for (const Pos& p : order.chunks) world.emerge_area(p, p);
  return world.queued_liquid_cells();
}

std::string first_difference(const std::vector<Pos>& got, const std::vector<Pos>& want) {
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    if (i < got.size() && i < want.size() && got[i] == want[i]) continue;
    return "entry " + std::to_string(i) + ": " + (i < got.size() ? pos_to_string(got[i]) : "none") + ", plain " +
           (i < want.size() ? pos_to_string(want[i]) : "none");
  }
  return "";
}

} // namespace

TEST(LiquidSettling, MergedChunksQueueTheCellsThePlainQueueingOfTheirBlocksGives) {
  // The scene's ocean and its pond run across faces between the chunks; the
  // last chunk of the second order joins older chunks across faces, edges
  // and a corner, above, beside and below.
  const MergeOrder scene_orders[] = {
      {"a lone chunk", {{0, 0, 0}}},
      {"chunks next to older chunks", {{-80, 0, 0}, {80, 0, 0}, {0, 0, -80}, {-80, 80, -80}, {0, -80, 0}, {0, 0, 0}}},
  };
  for (const MergeOrder& order : scene_orders) {
    SCOPED_TRACE(std::string("scene: ") + order.name);
    std::vector<Pos> queued[2];
    for (bool plain : {false, true}) {
      TestServer server(TestServerOptions{.start = false});
      ItemRegistry& items = server.engine().items;
      register_flow_nodes(items);
      items.register_item(node_def("t:unused"));
      server.engine().world.set_chunk_generator(std::make_unique<LiquidSceneGenerator>(items));
      queued[plain] = queued_after_merging(server.engine().world, items, order, plain);
    }
    EXPECT_GT(queued[1].size(), 500u);
    EXPECT_EQ(first_difference(queued[0], queued[1]), "");
  }
  // Water by the shore of the default generator with full tables (the
  // chunks at x 288..447, z 48..127 queue some), with trees reaching into the
  // chunks merged before.
  const MergeOrder terrain_orders[] = {
      {"a lone chunk", {{400, 0, 80}}},
      {"chunks next to older chunks", {{320, 0, 80}, {400, 0, 0}, {320, 80, 0}, {400, -80, 80}, {400, 0, 80}}},
  };
  for (const MergeOrder& order : terrain_orders) {
    SCOPED_TRACE(std::string("terrain: ") + order.name);
    std::vector<Pos> queued[2];
    for (bool plain : {false, true}) {
      TerrainServer terrain(2);
      ItemRegistry& items = terrain.server.engine().items;
      items.register_item(node_def("t:unused"));
      queued[plain] = queued_after_merging(terrain.world, items, order, plain);
    }
    EXPECT_GT(queued[1].size(), 100u);
    EXPECT_EQ(first_difference(queued[0], queued[1]), "");
  }
}
