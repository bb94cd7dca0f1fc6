// The save round: every hook runs and reports, the map, the players and the
// module storage are written together, and a round that could not write
// keeps everything for the next one.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/files.h"
#include "engine/players/record_player_store.h"
#include "engine/storage/sqlite_db.h"
#include "engine/storage/world_storage.h"
#include "support/test_server.h"

namespace vk {
namespace {

// An engine without modules on the folder, with the two items the tests use.
struct SavedWorld {
  explicit SavedWorld(const test::TempDir& dir) : server({.world_dir = dir.path(), .start = false}) {
    for (const char* name : {"t:stone", "t:book"}) {
      ItemDef d;
      d.name = name;
      d.type = ItemType::node;
      server.engine().items.register_item(std::move(d));
    }
  }
  test::TestServer server;
};

int64_t page_count(Database& db) {
  Statement q(db.handle(), "PRAGMA page_count");
  return q.step() ? q.column_int(0) : 0;
}

// On the connection the store's writer thread writes the rounds with.
void limit_pages(WorldStorage& storage, int64_t pages) {
  SqliteBlockStore& store = storage.blocks();
  store.wait_for(store.submit_task([pages](Database& db) {
    Statement q(db.handle(), ("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
    q.step();
  }));
}

TEST(SaveRound, ItemMetadataThatIsNotUtf8IsStoredReplaced) {
  test::TempDir dir;
  {
    SavedWorld w(dir);
    test::TestServer& s = w.server;
    auto p = s.engine().players.join("bob");
    ItemStack book("t:book");
    book.set_meta("title", "A\xFF" "B");
    p->inventory().list("main")->set(0, book);
    SaveResult result = s.engine().save();
    EXPECT_TRUE(result.ok()) << result.message();
    EXPECT_TRUE(s.engine().shutdown().ok());
  }
  SavedWorld w(dir);
    test::TestServer& s = w.server;
  auto p = s.engine().players.join("bob");
  EXPECT_EQ(p->inventory().list("main")->get(0).get_meta("title"), "A\xEF\xBF\xBD" "B");
}

TEST(SaveRound, AFailingHookNeitherStopsTheOthersNorHidesItsError) {
  test::TempDir dir;
  {
    SavedWorld w(dir);
    test::TestServer& s = w.server;
    auto& e = s.engine();
    std::vector<std::string> ran;
    e.server.add_save_hook("first extra", [&] {
      ran.push_back("first");
      throw std::runtime_error("disk on fire");
    });
    e.server.add_save_hook("second extra", [&] { ran.push_back("second"); });
    // A folder in the place of env_meta.txt: that hook fails too.
    std::filesystem::create_directory(dir.file("env_meta.txt"));
    e.players.join("bob")->set_meta("k", "kept");
    e.world.emerge_block({0, 0, 0});
    ASSERT_TRUE(e.world.set_node({3, 4, 5}, Node{"t:stone"}));
    SaveResult result = e.save();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(result.failures.size(), 2u) << result.message();
    EXPECT_NE(result.failures[0].find("env_meta.txt"), std::string::npos) << result.message();
    EXPECT_EQ(result.failures[1], "first extra: disk on fire");
    EXPECT_TRUE(s.log.contains("Saving first extra failed: disk on fire"));
    Json answer = s.cmd("save");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("disk on fire"), std::string::npos) << answer;
    std::filesystem::remove(dir.file("env_meta.txt"));
  }
  SavedWorld w(dir);
    test::TestServer& s = w.server;
  EXPECT_EQ(s.engine().players.join("bob")->get_meta("k"), "kept");
  ASSERT_TRUE(s.engine().world.load_block({0, 0, 0}));
  EXPECT_EQ(s.engine().world.get_node({3, 4, 5}).name, "t:stone");
}

// A full database (the page limit stands for a full disk) refuses the
// round: it is reported, nothing is dropped, and the next round with room
// again writes the map, the player and the module storage.
TEST(SaveRound, FullDatabaseKeepsTheRoundForTheNext) {
  test::TempDir dir;
  {
    SavedWorld w(dir);
    test::TestServer& s = w.server;
    auto& e = s.engine();
    auto p = e.players.join("bob");
    ASSERT_TRUE(e.save().ok());
    Database& db = e.storage().database();
    limit_pages(e.storage(), page_count(db));
    for (int x = 0; x < 20; ++x) {
      e.world.emerge_block({x, 0, 0});
      ASSERT_TRUE(e.world.set_node({x * 16, 0, 0}, Node{"t:stone"}));
    }
    p->set_meta("k", "after the full disk");
    std::string big;
    for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i * 7919);
    big.resize(200000);
    e.api().mod_storage("m").set_string("key", big);
    SaveResult full = e.save();
    ASSERT_FALSE(full.ok());
    EXPECT_NE(full.message().find("map blocks"), std::string::npos) << full.message();
    EXPECT_NE(full.message().find("full"), std::string::npos) << full.message();
    EXPECT_FALSE(e.save().ok()); // still full: tried again, still kept
    limit_pages(e.storage(), 1 << 30);
    SaveResult room = e.save();
    EXPECT_TRUE(room.ok()) << room.message();
  }
  SavedWorld w(dir);
    test::TestServer& s = w.server;
  auto& e = s.engine();
  for (int x = 0; x < 20; ++x) {
    ASSERT_TRUE(e.world.load_block({x, 0, 0})) << x;
    EXPECT_EQ(e.world.get_node({x * 16, 0, 0}).name, "t:stone") << x;
  }
  EXPECT_EQ(e.players.join("bob")->get_meta("k"), "after the full disk");
  EXPECT_EQ(e.api().mod_storage("m").get_string("key").size(), 200000u);
}

TEST(SaveRound, ADatabaseFileThatWentAwayIsReported) {
  test::TempDir dir;
  SavedWorld w(dir);
    test::TestServer& s = w.server;
  auto& e = s.engine();
  e.players.join("bob");
  ASSERT_TRUE(e.save().ok());
  std::filesystem::rename(dir.file("map.sqlite"), dir.file("moved.sqlite"));
  e.world.emerge_block({0, 0, 0});
  ASSERT_TRUE(e.world.set_node({0, 0, 0}, Node{"t:stone"}));
  SaveResult result = e.save();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.message().find("map.sqlite is missing"), std::string::npos) << result.message();
  std::filesystem::rename(dir.file("moved.sqlite"), dir.file("map.sqlite"));
  EXPECT_TRUE(e.save().ok());
}

TEST(SaveRound, NegativeStoredGameTimeIsReadAsZero) {
  test::TempDir dir;
  {
    SavedWorld w(dir);
    test::TestServer& s = w.server;
    s.engine().save();
  }
  ASSERT_TRUE(write_file_atomic(dir.file("env_meta.txt"), "game_time = -50\ntime_of_day = 0.5\n"));
  SavedWorld w(dir);
    test::TestServer& s = w.server;
  EXPECT_EQ(s.engine().clock.game_time(), 0);
  EXPECT_DOUBLE_EQ(s.engine().clock.time_of_day(), 0.5);
  // Read before the test's log capture is attached: the world's log file has it.
  EXPECT_NE(read_file(dir.file("debug.txt")).value_or("").find("negative game time"), std::string::npos);
}

} // namespace
} // namespace vk
