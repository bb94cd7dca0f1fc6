#include "engine/storage/sqlite_block_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "engine/core/files.h"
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
  store.set_round_companion([&] {
    return SqliteBlockStore::Companion{[&](Database&) { ++written; }, [&](bool ok) { committed += ok; }};
  });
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

namespace {

// Copies of a round of blocks, as the map hands them over.
std::vector<BlockCopy> copies_of(const std::vector<MapBlock>& blocks) {
  std::vector<BlockCopy> out;
  for (const auto& b : blocks) out.push_back(std::make_shared<const MapBlock>(b));
  return out;
}

// A round's companion that stores its number in a table of its own, in the
// transaction of the round's blocks; `write` runs first on the writer thread.
SqliteBlockStore::Companion round_mark(uint8_t round, std::function<void()> write = nullptr) {
  return {[round, write](Database& db) {
            Statement put(db.handle(), "INSERT OR REPLACE INTO round_mark (id, round) VALUES (1, ?1)");
            put.bind(1, int64_t(round)).run();
            if (write) write();
          },
          nullptr};
}

// The round the store holds: every block and the mark of the same round, no
// block with parts of two (nullopt when they disagree, with the reason).
std::optional<int> stored_round(SqliteBlockStore& store, Database& db, int blocks, std::string* why) {
  Statement q(db.handle(), "SELECT round FROM round_mark WHERE id = 1");
  if (!q.step()) return *why = "no round mark", std::nullopt;
  int round = int(q.column_int(0));
  for (int i = 0; i < blocks; ++i) {
    auto loaded = store.load({i % 10, i / 10, -i});
    if (!loaded) return *why = "block " + std::to_string(i) + " missing", std::nullopt;
    for (uint8_t v : loaded->param1)
      if (v != round)
        return *why = "block " + std::to_string(i) + " holds " + std::to_string(v) + ", the mark " +
                      std::to_string(round), std::nullopt;
  }
  if (!store.bad_blocks().empty()) return *why = "bad blocks", std::nullopt;
  return round;
}

} // namespace

// Handed over while the writer thread is held inside the transaction: the
// blocks load from their copies meanwhile, and from the database afterwards.
TEST_F(BlockStoreFile, HandedOverBlocksLoadFromTheirCopiesUntilTheWriteIsDone) {
  Database db(path());
  db.exec("CREATE TABLE round_mark (id INTEGER PRIMARY KEY, round INTEGER NOT NULL)");
  SqliteBlockStore store(db, items, log);
  std::mutex gate;
  std::unique_lock held(gate);
  store.set_round_companion([&] { return round_mark(1, [&] { std::lock_guard wait_here(gate); }); });
  auto blocks = round_of(items, 20, 7);
  uint64_t write = store.submit(copies_of(blocks), false);
  EXPECT_FALSE(store.take_outcome(write)); // the writer waits at the gate
  for (const auto& b : blocks) {
    auto loaded = store.load(b.blockpos);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->param1, b.param1);
    EXPECT_FALSE(loaded->modified);
  }
  {
    Database other(path()); // nothing committed yet
    Statement count(other.handle(), "SELECT COUNT(*) FROM blocks");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.column_int(0), 0);
  }
  held.unlock();
  EXPECT_TRUE(store.wait_for(write).ok);
  EXPECT_EQ(store.block_count(), 20);
  EXPECT_EQ(store.load(blocks[3].blockpos)->param1, blocks[3].param1);
}

// Killed while the writer thread is inside a round's transaction (the blocks
// written, the round's companion being written): after the restart the
// store holds the round before, whole.
TEST_F(BlockStoreFile, AKillWhileTheWriterThreadWritesARoundLeavesTheRoundBefore) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    Database db(path());
    db.exec("CREATE TABLE round_mark (id INTEGER PRIMARY KEY, round INTEGER NOT NULL)");
    SqliteBlockStore store(db, items, log);
    store.set_round_companion([] { return round_mark(1); });
    if (!store.wait_for(store.submit(copies_of(round_of(items, 200, 1)), false)).ok) _exit(2);
    store.set_round_companion([&] {
      return round_mark(2, [&] {
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(3);
        std::this_thread::sleep_for(std::chrono::seconds(30)); // killed here
      });
    });
    store.submit(copies_of(round_of(items, 200, 2)), false);
    std::this_thread::sleep_for(std::chrono::seconds(30));
    _exit(4);
  }
  close(ready[1]);
  char c = 0;
  bool paused = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(paused);
  ASSERT_TRUE(WIFSIGNALED(status));
  Database db(path());
  SqliteBlockStore store(db, items, log);
  std::string why;
  EXPECT_EQ(stored_round(store, db, 200, &why), 1) << why;
}

// Kills at random moments while rounds are handed over one after another
// without waiting, as the periodic rounds are, so that the writer thread is
// encoding, writing or committing when the kill comes: the blocks and the
// round's mark always agree.
TEST_F(BlockStoreFile, KillsWhileTheWriterThreadCommitsNeverMixTwoRounds) {
  std::mt19937 rng(58);
  std::set<int> rounds_seen;
  for (int kill_at : {0, 5, 20, 40, 60, 90, 120, 160}) {
    std::filesystem::remove_all(dir.file("k"));
    make_dirs(dir.file("k"));
    const std::string file = dir.file("k/map.sqlite");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      Database db(file);
      db.exec("CREATE TABLE round_mark (id INTEGER PRIMARY KEY, round INTEGER NOT NULL)");
      SqliteBlockStore store(db, items, log);
      uint8_t round = 1;
      store.set_round_companion([&] { return round_mark(round); });
      if (!store.wait_for(store.submit(copies_of(round_of(items, 200, round)), false)).ok) _exit(2);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(3);
      // The next round is handed over as soon as the one before is done.
      std::optional<uint64_t> in_flight;
      auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < give_up) {
        if (in_flight && !store.take_outcome(*in_flight)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        round = uint8_t(round == 255 ? 2 : round + 1);
        in_flight = store.submit(copies_of(round_of(items, 200, round)), false);
      }
      _exit(4);
    }
    close(ready[1]);
    char c = 0;
    bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::milliseconds(kill_at + int(rng() % 7)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << kill_at;
    ASSERT_TRUE(WIFSIGNALED(status)) << kill_at;
    Database db(file);
    SqliteBlockStore store(db, items, log);
    std::string why;
    auto round = stored_round(store, db, 200, &why);
    ASSERT_TRUE(round) << "killed after " << kill_at << " ms: " << why;
    rounds_seen.insert(*round);
  }
  EXPECT_GT(rounds_seen.size(), 2u); // the kills came at different rounds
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
