// Blocks untouched since their generation: the periodic rounds leave them to
// small batches written alone, while `save`, shutdown and unloading write
// them at once; a block changed before its batch goes with the next round in
// its latest state.
#include "map_fixture.h"

#include <set>

#include "engine/map/memory_block_store.h"

using namespace vk;
using namespace vk::test;

namespace {

// Stone below y = 0, air above.
struct StoneBelowZero : ChunkGenerator {
  content_t stone;
  explicit StoneBelowZero(content_t s) : stone(s) {}
  void generate(VoxelBuffer& buf, const Pos&, const Pos&, uint64_t) override {
    for (int z = buf.area.min.z; z <= buf.area.max.z; ++z)
      for (int y = buf.area.min.y; y <= buf.area.max.y; ++y)
        for (int x = buf.area.min.x; x <= buf.area.max.x; ++x) {
          size_t i = buf.area.index(x, y, z);
          if (buf.content[i] == CONTENT_IGNORE) buf.content[i] = y < 0 ? stone : CONTENT_AIR;
        }
  }
};

// A memory store that lists the blocks of each write, how they were written,
// and can refuse.
class RecordingStore : public MemoryBlockStore {
public:
  bool save(const std::vector<const MapBlock*>& blocks) override { return record(blocks, round_writes); }
  bool save_alone(const std::vector<const MapBlock*>& blocks) override { return record(blocks, alone_writes); }
  std::set<Pos> written_alone() const {
    std::set<Pos> all;
    for (const auto& w : alone_writes) all.insert(w.begin(), w.end());
    return all;
  }
  bool refuse = false;
  std::vector<std::set<Pos>> round_writes, alone_writes;

private:
  bool record(const std::vector<const MapBlock*>& blocks, std::vector<std::set<Pos>>& writes) {
    if (refuse) return false;
    writes.emplace_back();
    for (const MapBlock* b : blocks) writes.back().insert(b->blockpos);
    return MemoryBlockStore::save(blocks);
  }
};

class GeneratedSaveTest : public MapTest {
protected:
  GeneratedSaveTest() {
    auto owned = std::make_unique<RecordingStore>();
    store = owned.get();
    world.set_block_store(std::move(owned));
    engine().settings.set("server_unload_unused_data_timeout", "100000");
    world.set_chunk_generator(std::make_unique<StoneBelowZero>(engine().items.content_id("t:stone")));
    world.emerge_block({0, 0, 0}); // the chunk of blocks -2..2 on every axis
    EXPECT_EQ(world.loaded_block_count(), chunk_blocks);
  }
  Engine& engine() { return server.engine(); }
  bool stored(const Pos& bp) { return store->load(bp).has_value(); }
  // Batches until one writes nothing; answers how many wrote blocks.
  size_t batches_until_done() {
    size_t batches = 0;
    for (size_t before = store->alone_writes.size();; before = store->alone_writes.size()) {
      EXPECT_TRUE(world.save_generated_batch());
      if (store->alone_writes.size() == before) return batches;
      EXPECT_LE(store->alone_writes.back().size(), World::generated_batch_size);
      ++batches;
    }
  }

  static constexpr size_t chunk_blocks = 125;
  RecordingStore* store = nullptr;
};

TEST_F(GeneratedSaveTest, APeriodicRoundLeavesGeneratedBlocksToBatchesThatStoreThemAll) {
  EXPECT_TRUE(world.save_changed_blocks(true));
  EXPECT_TRUE(store->round_writes.empty());
  EXPECT_EQ(store->stored_blocks(), 0u);
  EXPECT_EQ(batches_until_done(), 2u); // 64 + 61
  EXPECT_EQ(store->stored_blocks(), chunk_blocks);
  EXPECT_EQ(store->load({0, -1, 0})->content[0], engine().items.content_id("t:stone"));
  // Written once: neither a round nor a batch writes them again.
  EXPECT_TRUE(world.save_changed_blocks(true));
  EXPECT_TRUE(world.save_changed_blocks());
  EXPECT_EQ(batches_until_done(), 0u);
  EXPECT_TRUE(store->round_writes.empty());
}

TEST_F(GeneratedSaveTest, AFullRoundWritesEveryGeneratedBlockAtOnce) {
  for (bool periodic_round_first : {false, true}) {
    if (periodic_round_first) {
      world.set_chunk_generator(std::make_unique<StoneBelowZero>(engine().items.content_id("t:stone")));
      world.emerge_block({5, 0, 0}); // the next chunk along x
      EXPECT_TRUE(world.save_changed_blocks(true));
      ASSERT_TRUE(world.save_generated_batch()); // one batch, the rest still waiting
      store->round_writes.clear();
    }
    EXPECT_TRUE(world.save_changed_blocks());
    ASSERT_EQ(store->round_writes.size(), 1u) << periodic_round_first;
    EXPECT_EQ(store->stored_blocks(), (periodic_round_first ? 2 : 1) * chunk_blocks) << periodic_round_first;
    EXPECT_EQ(batches_until_done(), 0u) << periodic_round_first;
    store->round_writes.clear();
  }
}

TEST_F(GeneratedSaveTest, ABlockChangedBeforeItsBatchGoesWithTheNextRoundInItsLatestState) {
  const content_t dirt = engine().items.content_id("t:dirt");
  // Changed before the first round, and after the round left the rest for the batches.
  world.set_node({8, 8, 8}, Node{"t:stone"});
  EXPECT_TRUE(world.save_changed_blocks(true));
  EXPECT_EQ(store->round_writes, (std::vector<std::set<Pos>>{{{0, 0, 0}}}));
  world.set_node({24, 8, 8}, Node{"t:stone"});
  world.set_node({24, 8, 8}, Node{"t:dirt"});
  batches_until_done();
  EXPECT_FALSE(store->written_alone().count({1, 0, 0}));
  EXPECT_FALSE(stored({1, 0, 0}));
  EXPECT_TRUE(world.save_changed_blocks(true));
  EXPECT_EQ(store->round_writes.back(), (std::set<Pos>{{1, 0, 0}}));
  EXPECT_EQ(store->load({1, 0, 0})->content[local_index({24, 8, 8})], dirt);
  EXPECT_EQ(store->stored_blocks(), chunk_blocks);
  // Written: from now on a change goes with the rounds as for any block.
  world.set_node({40, 8, 8}, Node{"t:dirt"});
  EXPECT_EQ(batches_until_done(), 0u);
  EXPECT_TRUE(world.save_changed_blocks(true));
  EXPECT_EQ(store->round_writes.back(), (std::set<Pos>{{2, 0, 0}}));
}

TEST_F(GeneratedSaveTest, UnloadingWritesAGeneratedBlockAndItComesBackAsItWas) {
  EXPECT_TRUE(world.save_changed_blocks(true));
  const Pos left{-2, -2, -2};
  MapBlock before = *world.loaded_block(left);
  ASSERT_TRUE(world.unload_block(left));
  ASSERT_TRUE(stored(left));
  EXPECT_EQ(store->load(left)->content, before.content);
  EXPECT_EQ(store->load(left)->param1, before.param1);
  // The batches pass over it while it is unloaded, and after it is loaded again.
  batches_until_done();
  EXPECT_FALSE(store->written_alone().count(left));
  MapBlock* again = world.load_block(left);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->content, before.content);
  EXPECT_FALSE(again->modified);
  EXPECT_EQ(store->stored_blocks(), chunk_blocks);
}

TEST_F(GeneratedSaveTest, ARefusedBatchKeepsItsBlocksForALaterOne) {
  EXPECT_TRUE(world.save_changed_blocks(true));
  store->refuse = true;
  EXPECT_FALSE(world.save_generated_batch());
  store->refuse = false;
  // The refused blocks wait for the next round, which leaves them to the batches again.
  EXPECT_TRUE(world.save_changed_blocks(true));
  EXPECT_TRUE(store->round_writes.empty());
  batches_until_done();
  EXPECT_EQ(store->stored_blocks(), chunk_blocks);
}

// Through the server's own rounds: a save interval of 1 s, steps of 0.1 s.
TEST_F(GeneratedSaveTest, TheServerStoresEveryGeneratedBlockWithinAFewStepsOfItsRound) {
  engine().settings.set("server_map_save_interval", "1");
  server.step(1.5);
  EXPECT_EQ(store->stored_blocks(), chunk_blocks);
  for (const auto& batch : store->alone_writes) EXPECT_LE(batch.size(), World::generated_batch_size);
  EXPECT_TRUE(store->round_writes.empty());
}

} // namespace
