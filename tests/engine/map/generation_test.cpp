/*
 * Checks that emerging a single block generates its whole chunk once, and that a neighbouring
 * chunk generated later leaves existing nodes alone. The generator logs each request and each
 * follow-up run after writing, and the test compares both logs with the map.
 */
#include "map_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// Stone below y = 0, air above; records what it was asked for.
struct FlatGenerator : ChunkGenerator {
  content_t stone;
  std::vector<std::pair<Pos, Pos>> generated, written;
  explicit FlatGenerator(content_t s) : stone(s) {}
  void generate(VoxelBuffer& buf, const Pos& node_min, const Pos& node_max, uint64_t) override {
    generated.emplace_back(node_min, node_max);
    for (int z = buf.area.min.z; z <= buf.area.max.z; ++z)
      for (int y = buf.area.min.y; y <= buf.area.max.y; ++y)
        for (int x = buf.area.min.x; x <= buf.area.max.x; ++x) {
          size_t i = buf.area.index(x, y, z);
          // The buffer can reach past the chunk into older ones; filling only ignore cells keeps
          // their nodes.
          if (buf.content[i] == CONTENT_IGNORE) buf.content[i] = y < 0 ? stone : CONTENT_AIR;
        }
  }
  std::function<void()> written_work(const Pos& node_min, const Pos& node_max, uint64_t) override {
    return [this, node_min, node_max] { written.emplace_back(node_min, node_max); };
  }
};

} // namespace

TEST_F(MapTest, EmergeGeneratesWholeChunksAlignedAroundTheOrigin) {
  auto gen = std::make_unique<FlatGenerator>(server.engine().items.content_id("t:stone"));
  // Taken before the move, since the world owns the generator afterwards.
  FlatGenerator& g = *gen;
  world.set_chunk_generator(std::move(gen));
  world.emerge_area({0, 0, 0}, {0, 0, 0});
  ASSERT_EQ(g.generated.size(), 1u);
  // From -32 to 47 is 80 nodes, or 5 blocks of 16, per axis; 5 * 5 * 5 gives the 125 loaded
  // blocks.
  EXPECT_EQ(g.generated[0].first, (Pos{-32, -32, -32}));
  EXPECT_EQ(g.generated[0].second, (Pos{47, 47, 47}));
  EXPECT_EQ(g.written, g.generated);
  EXPECT_EQ(world.loaded_block_count(), 125u);
  EXPECT_EQ(name_at({5, -1, 5}), "t:stone");
  EXPECT_EQ(name_at({5, 0, 5}), "air");
  EXPECT_EQ(name_at({48, 0, 0}), "ignore"); // the overlap belongs to the next chunk
  EXPECT_EQ(*world.get_light({5, 0, 5}, 0.5), 15);
  // A second emerge inside the chunk generates nothing more; the next chunk keeps the first.
  world.set_node({47, 5, 0}, Node{"t:dirt"});
  world.emerge_area({48, 0, 0}, {48, 0, 0});
  EXPECT_EQ(g.generated.size(), 2u);
  EXPECT_EQ(name_at({47, 5, 0}), "t:dirt");
  EXPECT_EQ(name_at({50, -3, 0}), "t:stone");
}
