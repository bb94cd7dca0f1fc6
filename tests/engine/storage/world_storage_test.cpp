/*
 * Tests how world data is kept at three levels: a bare ModStorage, a WorldStorage opened directly
 * on a database path, and a whole server whose engine owns the storage. The restart tests share a
 * pattern: a TempDir outlives an inner scope, the first server or storage is destroyed at the
 * closing brace, and a second one on the same folder shows what reached map.sqlite. Module values
 * and records wait in memory for a save, flush or shutdown, while blocks go straight through the
 * block store.
 */
#include "engine/storage/world_storage.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/server/engine.h"
#include "engine/storage/world_tables.h"
#include "sample_blocks.h"
#include "support/test_server.h"

using namespace vk;

TEST(ModStorage, TextsAndIntegers) {
  ModStorage s;
  s.set_string("w_state", "rain");
  s.set_int("w_end", -42);
  s.set_string("w_zero", "0");
  s.set_string("w_real", "3.7");
  EXPECT_EQ(s.get_string("w_state"), "rain");
  EXPECT_EQ(s.get_int("w_end"), -42);
  // Reading an integer from text never fails here: "3.7" loses its fraction and gives 3, and
  // "rain", which holds no number, gives 0.
  EXPECT_EQ(s.get_int("w_real"), 3);
  EXPECT_EQ(s.get_int("w_state"), 0);
  EXPECT_TRUE(s.contains("w_zero"));
  // Setting an empty text removes the key, while "0" is an ordinary value. That is why keys()
  // lists three of the four names below, sorted and not in the order they were set.
  s.set_string("w_zero", "");
  EXPECT_FALSE(s.contains("w_zero"));
  EXPECT_EQ(s.get_string("w_zero"), "");
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"w_end", "w_real", "w_state"}));
}

TEST(WorldStorage, ModuleStorageAndRecordsPersistAcrossRestarts) {
  test::TempDir dir;
  {
    test::TestServer server({.world_dir = dir.path(), .start = false});
    ModStorage& weather = server.api().mod_storage("vkt_weather");
    weather.set_string("vkt_weather_state", "snow");
    weather.set_int("vkt_weather_end_time", 900);
    weather.set_string("vkt_weather_gone", "x");
    // This save stores vkt_weather_gone as "x", so clearing it afterwards has to remove a stored
    // value and not just drop an unsaved one.
    server.engine().save();
    weather.set_string("vkt_weather_gone", "");
    server.api().mod_storage("other").set_string("other_key", "kept apart");
    RecordTable& records = server.engine().storage().records();
    records.set("player", "sam", "{\"hp\":20}");
    records.set("player", "ann", "{}");
    // The key "sam" is used in two namespaces, which must stay apart: keys("player") lists it
    // once, and get("attr", "sam") still finds its own value at the end.
    records.set("attr", "sam", "x");
    EXPECT_EQ(records.get("player", "sam"), "{\"hp\":20}"); // seen before the save
    // Nothing has been saved since the records, other_key and the cleared value were set, so it is
    // the shutdown that must write them.
    server.engine().shutdown();
  }
  test::TestServer server({.world_dir = dir.path(), .start = false});
  ModStorage& weather = server.api().mod_storage("vkt_weather");
  EXPECT_EQ(weather.get_string("vkt_weather_state"), "snow");
  EXPECT_EQ(weather.get_int("vkt_weather_end_time"), 900);
  EXPECT_FALSE(weather.contains("vkt_weather_gone"));
  EXPECT_FALSE(weather.contains("other_key"));
  EXPECT_EQ(server.api().mod_storage("other").get_string("other_key"), "kept apart");
  RecordTable& records = server.engine().storage().records();
  EXPECT_EQ(records.keys("player"), (std::vector<std::string>{"ann", "sam"}));
  records.remove("player", "ann");
  EXPECT_EQ(records.keys("player"), (std::vector<std::string>{"sam"}));
  EXPECT_FALSE(records.contains("player", "ann"));
  EXPECT_EQ(records.get("attr", "sam"), "x");
}

TEST(WorldStorage, ChangesAfterTheLastRoundAreNotStored) {
  // The engine going away without a save (a crash) keeps the last round.
  test::TempDir dir;
  {
    test::TestServer server({.world_dir = dir.path(), .start = false});
    server.api().mod_storage("m").set_string("m_a", "1");
    server.engine().save();
    // Two kinds of unsaved change follow the save: an overwritten value, which must fall back to
    // "1", and a new record, which must be absent.
    server.api().mod_storage("m").set_string("m_a", "2");
    server.engine().storage().records().set("player", "sam", "new");
  }
  test::TestServer server({.world_dir = dir.path(), .start = false});
  EXPECT_EQ(server.api().mod_storage("m").get_string("m_a"), "1");
  EXPECT_FALSE(server.engine().storage().records().contains("player", "sam"));
}

TEST(WorldStorage, EngineMapDatabaseLivesInTheWorldFolder) {
  test::TempDir dir;
  {
    test::TestServer server({.world_dir = dir.path(), .start = false});
    test::register_nodes(server.engine().items, {"t:stone", "t:chest"});
    MapBlock b = test::sample_block(server.engine().items, {4, -2, 9}, 3);
    // No engine save or shutdown comes after this, so the block store's own save has to put the
    // block in the file.
    ASSERT_TRUE(server.engine().block_store().save({&b}));
  }
  EXPECT_TRUE(file_exists(dir.file("map.sqlite")));
  test::TestServer server({.world_dir = dir.path(), .start = false});
  auto loaded = server.engine().block_store().load({4, -2, 9});
  ASSERT_TRUE(loaded);
  // Nothing registers the nodes in this run: the names are held by placeholders.
  EXPECT_EQ(server.engine().items.node_name(loaded->content[0]), "t:stone");
  EXPECT_EQ(loaded->param1[100], 3);
}

TEST(WorldStorage, InMemoryWorldsKeepTheirStorageInMemory) {
  // With no world_dir given, blocks and module values must still be readable after saving, within
  // the life of this one server.
  test::TestServer server({.start = false});
  MapBlock b({0, 0, 0});
  ASSERT_TRUE(server.engine().block_store().save({&b}));
  EXPECT_TRUE(server.engine().block_store().load({0, 0, 0}));
  server.api().mod_storage("m").set_int("m_n", 5);
  server.engine().save();
  EXPECT_EQ(server.api().mod_storage("m").get_int("m_n"), 5);
}

TEST(WorldStorage, ABadBlockIsLoggedAndTheServerGoesOn) {
  test::TestServer server({.start = false});
  SqliteBlockStore& store = server.engine().storage().blocks();
  // put_raw stores the bytes as given, without the encoding that save applies, so that load meets
  // a block it cannot decode.
  store.put_raw({7, 7, 7}, std::string("\x28\xb5\x2f\xfd garbage"));
  EXPECT_FALSE(store.load({7, 7, 7}));
  EXPECT_TRUE(server.log.contains("Map block (7,7,7) cannot be read"));
  ASSERT_EQ(store.bad_blocks().size(), 1u);
  server.step(1.0);
  server.engine().save();
  // A second failed load, after a step and a save, must not list the same position again: the
  // count stays at 1.
  EXPECT_FALSE(store.load({7, 7, 7}));
  EXPECT_EQ(store.bad_blocks().size(), 1u);
}

TEST(WorldStorage, AFileThatIsNoDatabaseIsRefusedAndLeftAlone) {
  test::TempDir dir;
  // The file must have content, because an empty file is accepted as a new database.
  std::string junk(8192, 'j');
  ASSERT_TRUE(write_file_atomic(dir.file("map.sqlite"), junk));
  ItemRegistry items;
  Log log;
  log.set_stderr(false);
  EXPECT_THROW(WorldStorage(dir.file("map.sqlite"), items, log), DatabaseError);
  EXPECT_EQ(read_file(dir.file("map.sqlite")), junk);
}

// A database that holds some of the world's tables but not all has lost
// data: it is refused rather than given an empty table. Tables that hold no
// world data of their own come back when missing, and a database with none
// of the tables is a new one.
TEST(WorldStorage, ADatabaseMissingACoreTableIsRefused) {
  ItemRegistry items;
  Log log;
  log.set_stderr(false);
  struct Case {
    const char* dropped;
    bool refused;
  };
  for (const Case c : {Case{"blocks", true}, Case{"records", true}, Case{"mod_storage", true},
                       Case{"bad_blocks", false}, Case{"world", false}}) {
    test::TempDir dir;
    const std::string path = dir.file("map.sqlite");
    { WorldStorage(path, items, log); }
    // The storage above has created every table and closed again. This temporary Database also
    // closes at the end of the statement, before the next storage opens the file.
    Database(path).exec((std::string("DROP TABLE ") + c.dropped).c_str());
    if (c.refused) {
      // A try block instead of EXPECT_THROW, because the message is checked too: it must name the
      // lost table, as in: has no table "blocks".
      try {
        WorldStorage storage(path, items, log);
        ADD_FAILURE() << c.dropped << " dropped, yet the database was opened";
      } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("has no table \"") + c.dropped + "\""), std::string::npos)
            << e.what();
      }
      // The refused open must not have created the table on its way, or the next open would find a
      // full set and hide the loss.
      EXPECT_FALSE(Database(path).has_table(c.dropped));
    } else {
      { WorldStorage(path, items, log); }
      EXPECT_TRUE(Database(path).has_table(c.dropped));
    }
  }
  test::TempDir dir;
  // A foreign table does not count as one of the world's, so this file is treated as new and gets
  // the full set.
  Database(dir.file("map.sqlite")).exec("CREATE TABLE other (x)");
  { WorldStorage(dir.file("map.sqlite"), items, log); }
  EXPECT_TRUE(Database(dir.file("map.sqlite")).has_table("records"));
}

TEST(WorldStorage, ADatabaseHoldsAWorldOnceItHasBlocksOrRecords) {
  test::TempDir dir;
  const std::string path = dir.file("map.sqlite");
  EXPECT_FALSE(database_holds_world(path));
  ASSERT_TRUE(write_file_atomic(path, ""));
  EXPECT_FALSE(database_holds_world(path));
  ItemRegistry items;
  Log log;
  log.set_stderr(false);
  {
    WorldStorage storage(path, items, log);
    // Module values alone do not make a world: the answer stays false after this flush and turns
    // true only once a record is stored.
    storage.mod_storage("m").set_string("k", "v");
    storage.flush();
  }
  EXPECT_FALSE(database_holds_world(path));
  {
    WorldStorage storage(path, items, log);
    storage.records().set("players", "bob", "{}");
    storage.flush();
  }
  EXPECT_TRUE(database_holds_world(path));
}
