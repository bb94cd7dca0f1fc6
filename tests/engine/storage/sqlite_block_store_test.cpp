#include "engine/storage/sqlite_block_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/server/engine.h"
#include "engine/storage/block_codec.h"
#include "sample_blocks.h"
#include "support/test_server.h"

using namespace vk;

namespace {

class BlockStoreFile : public ::testing::Test {
protected:
  void SetUp() override {
    test::register_nodes(items, {"t:stone", "t:chest"});
    log.set_stderr(false);
    capture.attach(log);
  }
  std::string path() const { return dir.file("map.sqlite"); }

  test::TempDir dir;
  ItemRegistry items;
  Log log;
  LogCapture capture;
};

std::vector<MapBlock> round_of(ItemRegistry& items, int count, uint8_t marker) {
  std::vector<MapBlock> out;
  for (int i = 0; i < count; ++i) out.push_back(test::sample_block(items, {i % 10, i / 10, -i}, marker));
  return out;
}

std::vector<const MapBlock*> pointers(const std::vector<MapBlock>& blocks) {
  std::vector<const MapBlock*> out;
  for (const auto& b : blocks) out.push_back(&b);
  return out;
}

} // namespace

TEST_F(BlockStoreFile, BlocksAndWorldValuesSurviveReopening) {
  auto blocks = round_of(items, 20, 4);
  {
    Database db(path());
    SqliteBlockStore store(db, items, log);
    EXPECT_FALSE(store.load({0, 0, 0}));
    ASSERT_TRUE(store.save(pointers(blocks)));
    store.set_world_value("load_rule:t:grow", "12.5");
  }
  ItemRegistry next; // another run: other content numbers
  test::register_nodes(next, {"t:chest", "t:stone"});
  Database db(path());
  SqliteBlockStore store(db, next, log);
  EXPECT_EQ(store.block_count(), 20);
  for (const auto& b : blocks) {
    auto loaded = store.load(b.blockpos);
    ASSERT_TRUE(loaded) << pos_to_string(b.blockpos);
    EXPECT_EQ(next.node_name(loaded->content[0]), "t:stone");
    EXPECT_EQ(next.node_name(loaded->content[local_index({3, 8, 5})]), "t:chest");
    EXPECT_EQ(loaded->meta, b.meta);
    EXPECT_EQ(loaded->timers, b.timers);
    EXPECT_EQ(loaded->objects, b.objects);
    EXPECT_EQ(loaded->param1, b.param1);
    EXPECT_FALSE(loaded->modified);
  }
  EXPECT_EQ(store.get_world_value("load_rule:t:grow"), "12.5");
  EXPECT_FALSE(store.get_world_value("absent"));
}

// Large rounds are encoded by several threads: every stored blob is the one
// the block encodes to alone, under its own position.
TEST_F(BlockStoreFile, ALargeRoundStoresEveryBlockAsItEncodesAlone) {
  for (int count : {1, 63, 64, 129, 250}) {
    std::vector<MapBlock> blocks;
    for (int i = 0; i < count; ++i) blocks.push_back(test::sample_block(items, {i % 7, i / 7, count}, uint8_t(i)));
    Database db(path());
    SqliteBlockStore store(db, items, log);
    ASSERT_TRUE(store.save(pointers(blocks))) << count;
    Compressor zstd;
    Statement read(db.handle(), "SELECT data FROM blocks WHERE pos = ?1");
    for (const MapBlock& b : blocks) {
      read.bind(1, hash_pos(b.blockpos));
      ASSERT_TRUE(read.step()) << count << " " << pos_to_string(b.blockpos);
      EXPECT_EQ(read.column_blob(0), encode_block(b, items, zstd)) << count << " " << pos_to_string(b.blockpos);
      read.reset();
    }
  }
}

// Blocks written alone (untouched since generation) leave out what a round
// writes along with the map; a round writes it with its blocks.
TEST_F(BlockStoreFile, BlocksWrittenAloneLeaveOutTheRoundsCompanion) {
  Database db(path());
  SqliteBlockStore store(db, items, log);
  int written = 0, committed = 0;
  store.set_round_companion([&] { ++written; }, [&] { ++committed; });
  auto alone = round_of(items, 10, 1);
  ASSERT_TRUE(store.save_alone(pointers(alone)));
  EXPECT_EQ(store.block_count(), 10);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(committed, 0);
  auto with_round = round_of(items, 3, 2);
  ASSERT_TRUE(store.save(pointers(with_round)));
  EXPECT_EQ(written, 1);
  EXPECT_EQ(committed, 1);
  EXPECT_EQ(store.load(with_round[0].blockpos)->param1[0], 2); // the later write holds
}

TEST_F(BlockStoreFile, UndecodableBlocksAreSetAsideWithTheirReason) {
  Database db(path());
  SqliteBlockStore store(db, items, log);
  Compressor zstd;
  MapBlock good = test::sample_block(items, {0, 0, 0});
  std::string blob = encode_block(test::sample_block(items, {1, 0, 0}), items, zstd);
  ASSERT_TRUE(store.save({&good}));
  store.put_raw({1, 0, 0}, blob.substr(0, blob.size() - 5));
  store.put_raw({2, 0, 0}, blob); // a sound blob under the wrong position

  EXPECT_FALSE(store.load({1, 0, 0}));
  EXPECT_FALSE(store.load({2, 0, 0}));
  auto bad = store.bad_blocks();
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(bad[0].blockpos, Pos(1, 0, 0));
  EXPECT_NE(bad[0].reason.find("truncated"), std::string::npos) << bad[0].reason;
  EXPECT_EQ(bad[0].data, blob.substr(0, blob.size() - 5)); // kept as it was
  EXPECT_EQ(bad[1].blockpos, Pos(2, 0, 0));
  EXPECT_NE(bad[1].reason.find("another position"), std::string::npos) << bad[1].reason;
  bool logged = false;
  for (const auto& [level, text] : capture.lines)
    logged = logged || (level == LogLevel::error && text.find("(1,0,0)") != std::string::npos);
  EXPECT_TRUE(logged);

  // The map goes on: the good block loads, and the slot can be stored anew
  // without touching the set-aside copy.
  EXPECT_TRUE(store.load({0, 0, 0}));
  MapBlock regenerated({1, 0, 0});
  ASSERT_TRUE(store.save({&regenerated}));
  EXPECT_TRUE(store.load({1, 0, 0}));
  EXPECT_EQ(store.bad_blocks().size(), 2u);
  // A second bad copy at the same place is kept beside the first.
  store.put_raw({1, 0, 0}, "junk");
  EXPECT_FALSE(store.load({1, 0, 0}));
  EXPECT_EQ(store.bad_blocks().size(), 3u);
}

TEST_F(BlockStoreFile, AnUnfinishedRoundLeavesThePreviousOne) {
  // Round 1 is saved; round 2 is written inside its transaction when the
  // process dies before the commit.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Database db(path());
    SqliteBlockStore store(db, items, log);
    auto first = round_of(items, 50, 1);
    if (!store.save(pointers(first))) _exit(2);
    Compressor zstd;
    db.exec("BEGIN IMMEDIATE");
    for (const auto& b : round_of(items, 50, 2)) store.put_raw(b.blockpos, encode_block(b, items, zstd));
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Database db(path());
  SqliteBlockStore store(db, items, log);
  for (const auto& b : round_of(items, 50, 1)) {
    auto loaded = store.load(b.blockpos);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->param1, b.param1);
  }
}

TEST_F(BlockStoreFile, AKilledProcessLosesAtMostTheLastRoundAndNeverPartOfABlock) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    Database db(path());
    SqliteBlockStore store(db, items, log);
    if (!store.save(pointers(round_of(items, 200, 1)))) _exit(2);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(3);
    // Rounds until killed (or, should the parent be gone, for a while);
    // every block of round k carries k in every cell.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (uint8_t k = 2; std::chrono::steady_clock::now() < give_up; k = uint8_t(k == 255 ? 2 : k + 1))
      store.save(pointers(round_of(items, 200, k)));
    _exit(4);
  }
  close(ready[1]);
  char c = 0;
  bool started = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  if (started) std::this_thread::sleep_for(std::chrono::milliseconds(150));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WIFSIGNALED(status));

  Database db(path());
  SqliteBlockStore store(db, items, log);
  std::optional<uint8_t> round;
  for (int i = 0; i < 200; ++i) {
    auto loaded = store.load({i % 10, i / 10, -i});
    ASSERT_TRUE(loaded) << i;
    uint8_t marker = loaded->param1[0];
    if (!round) round = marker;
    EXPECT_EQ(marker, *round) << "blocks of two rounds mixed at block " << i;
    for (uint8_t v : loaded->param1) ASSERT_EQ(v, marker) << "a block holds parts of two rounds";
  }
  EXPECT_TRUE(store.bad_blocks().empty());
}

TEST_F(BlockStoreFile, AMissingBlockIsRememberedUntilItIsSaved) {
  Database db(path());
  SqliteBlockStore store(db, items, log);
  MapBlock b = test::sample_block(items, {3, -1, 2}, 5);
  EXPECT_FALSE(store.load(b.blockpos));
  // A row written behind the store's back is not looked for again...
  {
    Database other(path());
    SqliteBlockStore writer(other, items, log);
    ASSERT_TRUE(writer.save({&b}));
  }
  EXPECT_FALSE(store.load(b.blockpos));
  // ...until the store itself writes the block.
  ASSERT_TRUE(store.save({&b}));
  EXPECT_TRUE(store.load(b.blockpos));
  MapBlock raw = test::sample_block(items, {9, 9, 9}, 6);
  EXPECT_FALSE(store.load(raw.blockpos));
  Compressor zstd;
  store.put_raw(raw.blockpos, encode_block(raw, items, zstd));
  EXPECT_TRUE(store.load(raw.blockpos));
}

TEST(WorldStore, ABlockGeneratedAfterBeingFoundMissingIsFound) {
  test::TempDir dir;
  test::TestServer ts(test::TestServerOptions{.world_dir = dir.file("w"), .start = false});
  World& world = ts.engine().world;
  const Pos bp{2, 0, 2};
  EXPECT_FALSE(world.load_block(bp)); // asked once: missing
  ASSERT_TRUE(world.emerge_block(bp)); // no generator: made of air
  ASSERT_TRUE(world.set_node(block_origin(bp), Node{"air"}));
  ASSERT_TRUE(world.save_changed_blocks());
  world.unload_unused_blocks(0);
  ASSERT_FALSE(world.loaded_block(bp));
  EXPECT_TRUE(world.load_block(bp));
}
