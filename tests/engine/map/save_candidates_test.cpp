// What the save rounds and the unload pass pick: a round writes exactly the
// blocks changed since the last one, in their latest state, and keeps them
// when the store refuses; the unload pass drops a block at the first pass
// after it went unused for the timeout, even when earlier passes looked at
// nothing.
#include "map_fixture.h"

#include <set>

#include "engine/map/memory_block_store.h"

using namespace vk;
using namespace vk::test;

namespace {

// A memory store that lists the blocks of each write and can refuse one.
class RecordingStore : public MemoryBlockStore {
public:
  bool save(const std::vector<const MapBlock*>& blocks) override {
    if (refuse) return false;
    std::set<Pos> written;
    for (const MapBlock* b : blocks) written.insert(b->blockpos);
    writes.push_back(written);
    return MemoryBlockStore::save(blocks);
  }
  bool refuse = false;
  std::vector<std::set<Pos>> writes;
};

class SaveCandidatesTest : public MapTest {
protected:
  SaveCandidatesTest() {
    auto owned = std::make_unique<RecordingStore>();
    store = owned.get();
    world.set_block_store(std::move(owned));
    engine().settings.set("server_unload_unused_data_timeout", "1000");
    for (const Pos& bp : blocks) world.emerge_block(bp);
    EXPECT_TRUE(world.save_changed_blocks());
    store->writes.clear();
  }
  Engine& engine() { return server.engine(); }
  // The last write, and that it was the only one since the previous check.
  std::set<Pos> round() {
    store->writes.clear();
    EXPECT_TRUE(world.save_changed_blocks());
    return store->writes.empty() ? std::set<Pos>{} : store->writes.back();
  }
  content_t stored_at(const Pos& p) { return store->load(node_to_block(p))->content[local_index(p)]; }

  RecordingStore* store = nullptr;
  const std::vector<Pos> blocks{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 5, 0}};
};

TEST_F(SaveCandidatesTest, ARoundWritesTheBlocksChangedSinceTheLastOneInTheirLatestState) {
  EXPECT_EQ(round(), std::set<Pos>{});
  struct Change {
    const char* how;
    std::function<void(World&)> change;
    std::set<Pos> written;
  };
  const std::vector<Change> changes = {
      {.how = "set node", .change = [](World& w) { w.set_node({1, 1, 1}, Node{"t:stone"}); }, .written = {{0, 0, 0}}},
      {.how = "swap node", .change = [](World& w) { w.swap_node({17, 1, 1}, Node{"t:dirt"}); }, .written = {{1, 0, 0}}},
      {.how = "metadata",
       .change = [](World& w) { w.meta_for_write({33, 2, 2})->set_string("k", "v"); },
       .written = {{2, 0, 0}}},
      {.how = "timer", .change = [](World& w) { w.start_timer({49, 3, 3}, 10); }, .written = {{3, 0, 0}}},
      {.how = "two blocks, one twice",
       .change =
           [](World& w) {
             w.set_node({2, 2, 2}, Node{"t:dirt"});
             w.set_node({3, 2, 2}, Node{"t:dirt"});
             w.set_node({2, 82, 2}, Node{"t:stone"});
           },
       .written = {{0, 0, 0}, {0, 5, 0}}},
  };
  for (const Change& c : changes) {
    c.change(world);
    EXPECT_EQ(round(), c.written) << c.how;
    EXPECT_EQ(round(), std::set<Pos>{}) << c.how << ": written once";
  }
  EXPECT_EQ(stored_at({2, 2, 2}), engine().items.content_id("t:dirt"));
  EXPECT_EQ(stored_at({2, 82, 2}), engine().items.content_id("t:stone"));

  // Changed, written on unload, loaded again and changed again: written once more, in the new state.
  world.set_node({1, 1, 1}, Node{"t:dirt"});
  ASSERT_TRUE(world.unload_block({0, 0, 0}));
  EXPECT_EQ(stored_at({1, 1, 1}), engine().items.content_id("t:dirt"));
  ASSERT_TRUE(world.load_block({0, 0, 0}));
  EXPECT_EQ(round(), std::set<Pos>{});
  world.set_node({1, 1, 1}, Node{"t:stone"});
  EXPECT_EQ(round(), (std::set<Pos>{{0, 0, 0}}));
  EXPECT_EQ(stored_at({1, 1, 1}), engine().items.content_id("t:stone"));
}

TEST_F(SaveCandidatesTest, ARefusedRoundKeepsItsBlocksForTheNextWithThoseChangedMeanwhile) {
  world.set_node({1, 1, 1}, Node{"t:stone"});
  world.set_node({17, 1, 1}, Node{"t:stone"});
  store->refuse = true;
  EXPECT_FALSE(world.save_changed_blocks());
  EXPECT_FALSE(world.save_changed_blocks());
  world.set_node({17, 1, 1}, Node{"t:dirt"});
  world.set_node({33, 1, 1}, Node{"t:dirt"});
  store->refuse = false;
  EXPECT_EQ(round(), (std::set<Pos>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(stored_at({17, 1, 1}), engine().items.content_id("t:dirt"));
  EXPECT_EQ(round(), std::set<Pos>{});
}

TEST_F(SaveCandidatesTest, ABlockUnloadsAtTheFirstPassAfterItWentUnusedForTheTimeout) {
  engine().settings.set("server_unload_unused_data_timeout", "3");
  // Loaded at 0; the first block is used again at 2 s, the others not.
  server.step(1);
  server.step(1);
  for (const Pos& bp : blocks) ASSERT_TRUE(world.loaded_block(bp));
  world.keep_if_loaded({1, 0, 0});
  server.step(0.5);
  EXPECT_TRUE(world.loaded_block({0, 0, 0}));
  server.step(1);
  EXPECT_FALSE(world.loaded_block({0, 0, 0}));
  EXPECT_TRUE(world.loaded_block({1, 0, 0}));
  server.step(1);
  EXPECT_TRUE(world.loaded_block({1, 0, 0}));
  server.step(1);
  EXPECT_FALSE(world.loaded_block({1, 0, 0}));
  EXPECT_EQ(world.loaded_block_count(), 0u);

  // Game time set back after a pass that found nothing: a block used after that still goes once
  // unused for the timeout, and one used "later" than now stays until then.
  world.emerge_block({7, 0, 0});
  server.step(1);
  ASSERT_TRUE(world.loaded_block({7, 0, 0}));
  double used_later = engine().clock.game_time() - 1;
  engine().clock.set_game_time(1);
  world.emerge_block({8, 0, 0});
  server.step(1);
  server.step(1);
  EXPECT_TRUE(world.loaded_block({8, 0, 0}));
  server.step(1.5);
  EXPECT_FALSE(world.loaded_block({8, 0, 0}));
  EXPECT_TRUE(world.loaded_block({7, 0, 0}));
  server.step(used_later + 3 - engine().clock.game_time() + 0.5);
  EXPECT_FALSE(world.loaded_block({7, 0, 0}));
}

} // namespace
