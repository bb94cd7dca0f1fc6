// The map's writes handed over to a store that writes on a thread of its
// own: changes made while a write is in flight go with the next round, a
// failed write is written again by the next round (blocks that left the map
// meanwhile load from the copies kept), and the server's periodic rounds do
// not wait for their own write.
#include "map_fixture.h"

#include <deque>

#include "engine/map/memory_block_store.h"

using namespace vk;
using namespace vk::test;

namespace {

// Holds every write handed over until the test lets it end; held blocks load
// from their copies, as a store's writer thread has them.
class HeldStore : public MemoryBlockStore {
public:
  uint64_t submit(std::vector<BlockCopy> blocks, bool alone) override {
    held.push_back({++last_id, std::move(blocks)});
    return last_id;
  }
  std::optional<WriteOutcome> take_outcome(uint64_t id) override {
    auto it = done.find(id);
    if (it == done.end()) return std::nullopt;
    WriteOutcome out = it->second;
    done.erase(it);
    return out;
  }
  WriteOutcome wait_for(uint64_t id) override {
    ++waits;
    while (!done.count(id)) end_oldest(!fail_when_waited);
    return *take_outcome(id);
  }
  std::optional<MapBlock> load(const Pos& bp) override {
    for (auto w = held.rbegin(); w != held.rend(); ++w)
      for (const BlockCopy& b : w->blocks)
        if (b->blockpos == bp) {
          MapBlock copy = *b;
          copy.modified = false;
          return copy;
        }
    return MemoryBlockStore::load(bp);
  }
  // The oldest held write ends, stored or failed.
  void end_oldest(bool ok) {
    Held w = std::move(held.front());
    held.pop_front();
    if (ok) {
      std::vector<const MapBlock*> blocks;
      for (const BlockCopy& b : w.blocks) blocks.push_back(b.get());
      MemoryBlockStore::save(blocks);
    }
    done[w.id] = WriteOutcome{ok, ok ? "" : "disk full"};
  }
  std::set<Pos> held_blocks(size_t write) const {
    std::set<Pos> out;
    for (const BlockCopy& b : held.at(write).blocks) out.insert(b->blockpos);
    return out;
  }

  struct Held {
    uint64_t id;
    std::vector<BlockCopy> blocks;
  };
  std::deque<Held> held;
  std::map<uint64_t, WriteOutcome> done;
  uint64_t last_id = 0;
  int waits = 0;
  bool fail_when_waited = false;
};

class HandedWritesTest : public MapTest {
protected:
  HandedWritesTest() {
    auto owned = std::make_unique<HeldStore>();
    store = owned.get();
    world.set_block_store(std::move(owned));
    server.engine().settings.set("server_unload_unused_data_timeout", "1000");
    for (const Pos& bp : blocks) world.emerge_block(bp);
    EXPECT_TRUE(world.save_changed_blocks()); // waits: written at once
    EXPECT_TRUE(store->held.empty());
    store->waits = 0;
  }
  content_t stone() { return server.engine().items.content_id("t:stone"); }
  content_t dirt() { return server.engine().items.content_id("t:dirt"); }
  content_t stored_at(const Pos& p) { return store->MemoryBlockStore::load(node_to_block(p))->content[local_index(p)]; }

  HeldStore* store = nullptr;
  const std::vector<Pos> blocks{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
};

} // namespace

TEST_F(HandedWritesTest, AChangeMadeWhileTheWriteIsInFlightGoesWithTheNextRound) {
  world.set_node({1, 1, 1}, Node{"t:stone"});
  EXPECT_TRUE(world.save_changed_blocks(true)); // handed over, not waited for
  ASSERT_EQ(store->held.size(), 1u);
  EXPECT_EQ(store->waits, 0);
  world.set_node({1, 1, 1}, Node{"t:dirt"}); // after the copy was taken
  EXPECT_EQ(world.loaded_block({0, 0, 0})->content[local_index({1, 1, 1})], dirt());
  store->end_oldest(true);
  world.collect_writes();
  EXPECT_EQ(stored_at({1, 1, 1}), stone()); // the copy, as handed over
  EXPECT_TRUE(world.loaded_block({0, 0, 0})->modified);
  EXPECT_TRUE(world.save_changed_blocks());
  EXPECT_EQ(stored_at({1, 1, 1}), dirt());
}

TEST_F(HandedWritesTest, AFailedWriteIsWrittenAgainByTheNextRoundWhereverItsBlocksAre) {
  world.set_node({1, 1, 1}, Node{"t:stone"});  // stays loaded
  world.set_node({17, 1, 1}, Node{"t:stone"}); // leaves the map, then comes back
  world.set_node({33, 1, 1}, Node{"t:stone"}); // leaves the map for good
  EXPECT_TRUE(world.save_changed_blocks(true));
  ASSERT_TRUE(world.unload_block({1, 0, 0}));
  ASSERT_TRUE(world.unload_block({2, 0, 0}));
  EXPECT_EQ(store->held.size(), 1u); // nothing changed since: the unloads write nothing
  // While the write is in flight, a block that left loads from its copy.
  ASSERT_TRUE(world.load_block({1, 0, 0}));
  EXPECT_EQ(world.get_content({17, 1, 1}), stone());
  EXPECT_FALSE(world.loaded_block({1, 0, 0})->modified);
  ASSERT_TRUE(world.unload_block({1, 0, 0}));

  store->end_oldest(false);
  world.collect_writes();
  EXPECT_TRUE(world.loaded_block({0, 0, 0})->modified);
  ASSERT_TRUE(world.load_block({1, 0, 0})); // from the copy the map kept
  EXPECT_EQ(world.get_content({17, 1, 1}), stone());
  EXPECT_TRUE(world.loaded_block({1, 0, 0})->modified);
  EXPECT_FALSE(world.loaded_block({2, 0, 0}));

  EXPECT_TRUE(world.save_changed_blocks());
  EXPECT_EQ(stored_at({1, 1, 1}), stone());
  EXPECT_EQ(stored_at({17, 1, 1}), stone());
  EXPECT_EQ(stored_at({33, 1, 1}), stone());
  EXPECT_FALSE(world.loaded_block({2, 0, 0}));
  EXPECT_TRUE(world.save_changed_blocks());
  EXPECT_TRUE(store->held.empty());
}

// A full round answers for what came before it: a periodic write still in
// flight that fails is written again, within the same round.
TEST_F(HandedWritesTest, AFullRoundWaitsForTheWritesBeforeItAndAnswersTruthfully) {
  world.set_node({1, 1, 1}, Node{"t:stone"});
  EXPECT_TRUE(world.save_changed_blocks(true));
  store->fail_when_waited = true;
  EXPECT_FALSE(world.save_changed_blocks()); // the earlier write failed, and so did this one
  store->fail_when_waited = false;
  EXPECT_TRUE(world.save_changed_blocks());
  EXPECT_EQ(stored_at({1, 1, 1}), stone());

  world.set_node({1, 1, 1}, Node{"t:dirt"});
  EXPECT_TRUE(world.save_changed_blocks(true));
  world.set_node({17, 1, 1}, Node{"t:dirt"});
  EXPECT_TRUE(world.save_changed_blocks());
  EXPECT_TRUE(store->held.empty());
  EXPECT_EQ(stored_at({1, 1, 1}), dirt());
  EXPECT_EQ(stored_at({17, 1, 1}), dirt());
}

// Through the server: a periodic round hands its write over and the steps
// go on; the next round comes when game time says, and waits for the write
// before should that still be in flight.
TEST_F(HandedWritesTest, PeriodicRoundsDoNotWaitForTheirOwnWriteAndFollowOneAnotherInOrder) {
  server.engine().settings.set("server_map_save_interval", "1");
  world.set_node({1, 1, 1}, Node{"t:stone"});
  server.step(1.2);
  ASSERT_EQ(store->held.size(), 1u);
  EXPECT_EQ(store->held_blocks(0), (std::set<Pos>{{0, 0, 0}}));
  EXPECT_EQ(store->waits, 0);
  world.set_node({17, 1, 1}, Node{"t:stone"});
  server.step(0.5);
  EXPECT_EQ(store->held.size(), 1u);
  store->end_oldest(true);
  server.step(0.7); // the next round: its write is handed over
  ASSERT_EQ(store->held.size(), 1u);
  EXPECT_EQ(store->held_blocks(0), (std::set<Pos>{{1, 0, 0}}));
  EXPECT_EQ(store->waits, 0);
  world.set_node({33, 1, 1}, Node{"t:stone"});
  server.step(1.2); // due while that write is in flight: waits for it
  EXPECT_EQ(store->waits, 1);
  ASSERT_EQ(store->held.size(), 1u);
  EXPECT_EQ(store->held_blocks(0), (std::set<Pos>{{2, 0, 0}}));
  EXPECT_EQ(stored_at({17, 1, 1}), stone());
}
