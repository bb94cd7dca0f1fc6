// Node rule passes skip blocks by the summary of the contents each block
// holds: the summary must follow every road a node takes into a block.
#include <algorithm>

#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Stone below y = 0, air above; from x = 48 on, an ore at each listed cell
// that lies in the buffer, also in blocks generated earlier.
struct OreGenerator : ChunkGenerator {
  content_t stone, ore;
  std::vector<Pos> ores;
  OreGenerator(content_t s, content_t o, std::vector<Pos> at) : stone(s), ore(o), ores(std::move(at)) {}
  void generate(VoxelBuffer& buf, const Pos& node_min, const Pos& node_max, uint64_t) override {
    for (int z = buf.area.min.z; z <= buf.area.max.z; ++z)
      for (int y = buf.area.min.y; y <= buf.area.max.y; ++y)
        for (int x = buf.area.min.x; x <= buf.area.max.x; ++x) {
          size_t i = buf.area.index(x, y, z);
          if (buf.content[i] == CONTENT_IGNORE) buf.content[i] = y < 0 ? stone : CONTENT_AIR;
        }
    if (node_min.x < 48) return;
    for (const Pos& p : ores)
      if (buf.area.contains(p)) buf.content[buf.area.index(p)] = ore;
  }
};

std::vector<ContentSummary::Entry> sorted(std::vector<ContentSummary::Entry> e) {
  std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.content < b.content; });
  return e;
}

class RuleSummary : public MapTest {
protected:
  RuleSummary() {
    reg(node_def("t:ore"));
    ore = server.engine().items.content_id("t:ore");
    server.engine().settings.set("active_block_range", "5");
    world.set_active_positions_source([] { return std::vector<Vec3d>{{40, 8, 8}}; });
    world.register_abm(
        {"t:find_ore", {"t:ore"}, {}, 1.0, 1, true, [this](const Pos& p, const Node&) { hits.push_back(p); }});
  }
  // The summary of every loaded block matches a count of its cells.
  void expect_summaries_right() {
    for (int z = -3; z <= 8; ++z)
      for (int y = -3; y <= 5; ++y)
        for (int x = -3; x <= 8; ++x)
          if (const MapBlock* b = world.loaded_block({x, y, z})) {
            ContentSummary fresh;
            fresh.recount(b->content);
            ASSERT_EQ(sorted(b->summary.entries()), sorted(fresh.entries())) << pos_to_string(b->blockpos);
          }
  }
  static std::vector<Pos> in_order(std::vector<Pos> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // One pass of the rules; answers where they acted.
  std::vector<Pos> pass() {
    hits.clear();
    server.step(1.0);
    std::sort(hits.begin(), hits.end());
    return hits;
  }

  content_t ore = 0;
  std::vector<Pos> hits;
};

TEST_F(RuleSummary, SummaryCountsEachContentOfABlock) {
  MapBlock b({0, 0, 0});
  EXPECT_EQ(b.summary.entries(), (std::vector<ContentSummary::Entry>{{CONTENT_AIR, 4096}}));
  b.set_content(5, ore);
  b.set_content(6, ore);
  b.set_content(5, ore); // unchanged
  EXPECT_TRUE(b.summary.holds(ore));
  EXPECT_EQ(sorted(b.summary.entries()), (std::vector<ContentSummary::Entry>{{CONTENT_AIR, 4094}, {ore, 2}}));
  b.set_content(5, CONTENT_AIR);
  b.set_content(6, CONTENT_AIR);
  EXPECT_FALSE(b.summary.holds(ore));
  EXPECT_EQ(b.summary.entries(), (std::vector<ContentSummary::Entry>{{CONTENT_AIR, 4096}}));
}

TEST_F(RuleSummary, RulesFindNodesThatArrivedByEveryRoad) {
  const content_t stone = server.engine().items.content_id("t:stone");
  // Generated in a later chunk (x 48..127), one of them in the earlier chunk's edge block.
  const Pos generated{60, 4, 4}, generated_over{47, 5, 5};
  world.set_chunk_generator(std::make_unique<OreGenerator>(stone, ore, std::vector<Pos>{generated, generated_over}));
  world.emerge_area({-32, -32, -32}, {47, 47, 47});
  expect_summaries_right();
  EXPECT_EQ(pass(), std::vector<Pos>{}); // every block is passed over: none holds ore

  const Pos by_set{1, 1, 1}, by_swap{20, 2, 2}, by_voxel{20, 3, 20}, stored{8, 56, 8};
  ASSERT_TRUE(world.set_node(by_set, Node{"t:ore"}));
  ASSERT_TRUE(world.swap_node(by_swap, Node{"t:ore"}));
  VoxelBuffer buf = world.read_area({15, 0, 15}, {25, 5, 25});
  buf.content[buf.area.index(by_voxel)] = ore;
  world.write_area(buf);
  // A block in the store that was never loaded, filled the way the store fills one.
  MapBlock far(node_to_block(stored));
  far.content[local_index(stored)] = ore;
  ASSERT_TRUE(world.block_store().save({&far}));
  expect_summaries_right();
  EXPECT_EQ(pass(), in_order({by_set, by_swap, by_voxel, stored}));
  expect_summaries_right();

  // Generating the next chunk brings one ore and writes one into a block that existed.
  world.emerge_area({60, 0, 0}, {60, 0, 0});
  expect_summaries_right();
  EXPECT_EQ(pass(), in_order({by_set, by_swap, by_voxel, generated_over, generated, stored}));

  // Ore removed again by each road leaves the blocks to be passed over.
  ASSERT_TRUE(world.remove_node(by_set));
  ASSERT_TRUE(world.swap_node(by_swap, Node{"air"}));
  buf = world.read_area({15, 0, 15}, {25, 5, 25});
  buf.content[buf.area.index(by_voxel)] = CONTENT_AIR;
  world.write_area(buf);
  expect_summaries_right();
  for (Pos p : {by_set, by_swap, by_voxel}) EXPECT_FALSE(world.loaded_block(node_to_block(p))->summary.holds(ore));
  EXPECT_EQ(pass(), in_order({generated_over, generated, stored}));
}

TEST_F(RuleSummary, ReloadedBlocksKeepTheirSummary) {
  world.emerge_area({0, 0, 0}, {15, 15, 15});
  ASSERT_TRUE(world.set_node({3, 3, 3}, Node{"t:ore"}));
  ASSERT_TRUE(world.save_changed_blocks());
  world.set_active_positions_source(nullptr);
  world.update_active_blocks();
  world.unload_unused_blocks(0);
  ASSERT_EQ(world.loaded_block({0, 0, 0}), nullptr);
  world.set_active_positions_source([] { return std::vector<Vec3d>{{8, 8, 8}}; });
  EXPECT_EQ(pass(), std::vector<Pos>{Pos(3, 3, 3)});
  expect_summaries_right();
}

} // namespace
