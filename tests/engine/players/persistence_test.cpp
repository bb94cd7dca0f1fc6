/*
 * Checks what survives when a player leaves, the server restarts or a stored record is damaged.
 * Player records are JSON text in the world database under the player's name; older per-player
 * files are moved into it when a server starts on the world. Most tests open one or more servers
 * in turn on the same temporary directory, closing the first before the next starts, and some read
 * the database beside the running server. The spawn point tests cover the fallback used when a
 * position cannot be taken.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/files.h"
#include "engine/players/player_data.h"
#include "engine/players/record_player_store.h"
#include "engine/storage/record_table.h"
#include "engine/storage/sqlite_db.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TempDir;
using test::TestServer;

// Servers given the same dir share one world. The TempDir has to outlive them, so tests declare it
// first.
test::TestServerOptions in_world(const TempDir& dir) {
  test::TestServerOptions o;
  o.world_dir = dir.path();
  return o;
}

// What the world database on disk holds, read through a connection of its own.
std::optional<std::string> stored(const TempDir& dir, const char* ns, const std::string& name) {
  // A second SQLite connection sees only committed data, so a value found here has really been
  // written and is not just held in the running server's memory.
  Database db(dir.path() + "/map.sqlite");
  return RecordTable(db).get(ns, name);
}

std::optional<std::string> stored_record(const TempDir& dir, const std::string& name) {
  return stored(dir, RecordPlayerStore::kRecords, name);
}

TEST(PlayerNames, Validation) {
  // The longest good name has 20 characters and the bad one built the same way has 21. Dots,
  // slashes and backslashes are refused, so a name cannot lead out of a directory when it is used
  // in a path.
  for (const char* good : {"a", "Alice_2", "x-y", "ABCDEFGHIJKLMNOPQRST"}) EXPECT_TRUE(valid_player_name(good)) << good;
  for (const char* bad : {"", "ABCDEFGHIJKLMNOPQRSTU", "../x", "a b", "a/b", "a.b", "é", "a\\b", "a:b"})
    EXPECT_FALSE(valid_player_name(bad)) << bad;
}

TEST(PlayerPersistence, ReopenedWorldKeepsInventoryPositionMetadataAndPrivileges) {
  TempDir dir;
  {
    TestServer s(in_world(dir));
    auto& e = s.engine();
    auto p = e.players.join("alice");
    p->set_pos({1.5, 2, -3.25});
    p->set_look(1.0, 0.5);
    // List indexes start at 0 here, unlike the slot numbers of the console, which start at 1.
    p->inventory().list("main")->set(3, ItemStack("test:dirt", 7));
    ItemStack tool("test:pick", 1, 300);
    tool.set_meta("owner", "alice");
    p->inventory().list("craft")->set(4, tool);
    p->inventory().set_size("extra", 2).set(1, ItemStack("test:x", 2));
    p->set_meta("vkt_hunger:hunger", "17");
    p->attributes()["sethome:home"] = "(1,2,3)";
    e.players.grant("alice", {"fly"}, "admin");
    e.players.set_hp(*p, 12);
    p->set_breath(5);
    e.shutdown(); // saves connected players
  }
  TestServer s(in_world(dir));
  // Starts as true so that the check below passes only if join really writes false.
  bool is_new = true;
  auto p = s.engine().players.join("alice", nullptr, &is_new);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(p->pos(), Vec3d(1.5, 2, -3.25));
  EXPECT_DOUBLE_EQ(p->yaw(), 1.0);
  EXPECT_DOUBLE_EQ(p->pitch(), 0.5);
  EXPECT_EQ(p->inventory().list("main")->get(3).to_string(), "test:dirt 7");
  EXPECT_EQ(p->inventory().list("craft")->get(4).get_meta("owner"), "alice");
  EXPECT_EQ(p->inventory().list("craft")->get(4).wear(), 300);
  EXPECT_EQ(p->inventory().list("craft")->width(), 3);
  EXPECT_EQ(p->inventory().list("extra")->get(1).to_string(), "test:x 2");
  EXPECT_EQ(p->get_meta("vkt_hunger:hunger"), "17");
  EXPECT_EQ(p->attributes().at("sethome:home"), "(1,2,3)");
  // The grant adds to what a new player already has: interact and shout come from the first join,
  // fly from the grant.
  EXPECT_EQ(p->privileges(), (PrivilegeSet{"fly", "interact", "shout"}));
  EXPECT_EQ(p->hp(), 12);
  EXPECT_EQ(p->breath(), 5);
}

TEST(PlayerPersistence, ItemsOfAModuleNoLongerLoadedAreKeptAsTheyAre) {
  TempDir dir;
  auto with_modules = [&](std::vector<std::string> modules) {
    test::TestServerOptions o = in_world(dir);
    o.modules = std::move(modules);
    return o;
  };
  std::string pick;
  {
    TestServer s(with_modules({"default"}));
    ASSERT_EQ(s.cmd("join alice")["ok"], true);
    // The arguments after the item name are count, wear and metadata. Console slot 3 is items[2]
    // in the JSON answer.
    pick = s.cmd("setstack alice main 3 default:pick_steel 1 300 {\"owner\":\"alice\"}")["item"];
    ASSERT_NE(pick, "");
    s.engine().shutdown();
  }
  {
    TestServer s(with_modules({}));
    ASSERT_EQ(s.cmd("join alice")["ok"], true);
    EXPECT_EQ(s.cmd("inv alice main")["lists"]["main"]["items"][2], pick) << "loaded as stored";
    EXPECT_EQ(s.cmd("give alice default:pick_steel")["error"], "unknown item default:pick_steel")
        << "the console makes no new one";
    ASSERT_EQ(s.cmd("leave alice")["ok"], true);
    // Leaving and saving without the module makes the record pass through a load and a write while
    // the item is unknown. The third server then shows whether that round trip changed the item
    // string.
    EXPECT_TRUE(s.engine().save().ok());
    s.engine().shutdown();
  }
  TestServer s(with_modules({"default"}));
  ASSERT_EQ(s.cmd("join alice")["ok"], true);
  EXPECT_EQ(s.cmd("inv alice main")["lists"]["main"]["items"][2], pick) << "saved again unchanged";
}

TEST(PlayerPersistence, LeaveAndSaveRoundsWriteTheRecordIntoTheWorldDatabase) {
  TempDir dir;
  TestServer s(in_world(dir));
  auto& e = s.engine();
  auto p = e.players.join("bob");
  p->set_meta("k", "v1");
  EXPECT_TRUE(e.save().ok());
  auto text = stored_record(dir, "bob");
  ASSERT_TRUE(text);
  EXPECT_EQ(player_data_from_text(*text, nullptr)->meta.at("k"), "v1");
  p->set_meta("k", "v2");
  e.players.leave("bob");
  // No save() comes in between: leaving writes the record by itself.
  EXPECT_EQ(player_data_from_text(*stored_record(dir, "bob"), nullptr)->meta.at("k"), "v2");
  EXPECT_FALSE(file_exists(dir.path() + "/players/bob.json"));
  // An offline player's privileges change in the stored record.
  EXPECT_TRUE(e.players.grant("bob", {"fly"}, "admin"));
  EXPECT_EQ(e.players.get_privileges("bob")->count("fly"), 1u);
}

TEST(PlayerPersistence, PeriodicRoundsWritePlayersWithTheMap) {
  TempDir dir;
  TestServer s(in_world(dir));
  auto& e = s.engine();
  e.settings.set("server_map_save_interval", "1");
  auto p = e.players.join("erin");
  p->set_meta("k", "periodic");
  // Running for 1.5 passes the interval of 1 once, so one round is due without any call to save()
  // or leave().
  e.run_for(1.5, 0.1);
  // The round's write runs on the writer thread, which does its writes in
  // order: once an empty write handed over after it is done, so is the round's.
  e.block_store().wait_for(e.block_store().submit({}, true));
  auto text = stored_record(dir, "erin");
  ASSERT_TRUE(text);
  EXPECT_EQ(player_data_from_text(*text, nullptr)->meta.at("k"), "periodic");
}

// Old worlds kept "players/NAME.json": the first start takes them into the
// database and moves the files aside; later starts read the database.
TEST(PlayerPersistence, PlayerFilesOfAnOlderWorldAreImportedOnce) {
  TempDir dir;
  const std::string record = R"({"version":1,"pos":[1,2,3],"yaw":0,"pitch":0,"hp":9,"breath":11,)"
                             R"("inventory":{"main":{"size":4,"width":0,"items":["test:a 2"]}},)"
                             R"("meta":{"k":"old"},"attributes":{},"privileges":["shout"]})";
  make_dirs(dir.path() + "/players");
  ASSERT_TRUE(write_file_atomic(dir.path() + "/players/fay.json", record));
  ASSERT_TRUE(write_file_atomic(dir.path() + "/players/notes.txt", "kept"));
  {
    TestServer s(in_world(dir));
    EXPECT_FALSE(file_exists(dir.path() + "/players/fay.json"));
    EXPECT_EQ(read_file(dir.path() + "/players/fay.json.imported"), record);
    EXPECT_EQ(read_file(dir.path() + "/players/notes.txt"), std::string("kept"));
    // The import copies the text as it is, without parsing and writing it anew, so the comparison
    // is on the exact string.
    EXPECT_EQ(stored_record(dir, "fay"), record);
    auto p = s.engine().players.join("fay");
    EXPECT_EQ(p->get_meta("k"), "old");
    p->set_meta("k", "new");
    s.engine().players.leave("fay");
  }
  // A file that reappears (an import stopped before renaming it) does not
  // replace the newer record.
  ASSERT_TRUE(write_file_atomic(dir.path() + "/players/fay.json", record));
  TestServer s(in_world(dir));
  auto p = s.engine().players.join("fay");
  EXPECT_EQ(p->get_meta("k"), "new");
  EXPECT_EQ(p->inventory().list("main")->get(0).to_string(), "test:a 2");
  EXPECT_FALSE(file_exists(dir.path() + "/players/fay.json"));
}

TEST(PlayerPersistence, MalformedRecordGivesAFreshPlayerAndIsKeptAside) {
  // Each text breaks one rule: it is not JSON, the position has two numbers, a list of size 1
  // holds two items, an item has count 0, a metadata value is a number, or the top level is an
  // array.
  const char* bad_records[] = {
      "{not json",
      R"({"version":1,"pos":[0,0],"yaw":0,"pitch":0,"hp":20,"breath":11,"inventory":{},"meta":{},"attributes":{},"privileges":[]})",
      R"({"version":1,"pos":[0,0,0],"yaw":0,"pitch":0,"hp":20,"breath":11,"inventory":{"main":{"size":1,"width":0,"items":["a","b"]}},"meta":{},"attributes":{},"privileges":[]})",
      R"({"version":1,"pos":[0,0,0],"yaw":0,"pitch":0,"hp":20,"breath":11,"inventory":{"main":{"size":2,"width":0,"items":["x 0"]}},"meta":{},"attributes":{},"privileges":[]})",
      R"({"version":1,"pos":[0,0,0],"yaw":0,"pitch":0,"hp":20,"breath":11,"inventory":{},"meta":{"a":1},"attributes":{},"privileges":[]})",
      R"([1,2,3])",
  };
  for (const char* record : bad_records) {
    TempDir dir;
    make_dirs(dir.path() + "/players");
    ASSERT_TRUE(write_file_atomic(dir.path() + "/players/carol.json", record));
    TestServer s(in_world(dir));
    // Starts as false, so a true result must come from join.
    bool is_new = false;
    auto p = s.engine().players.join("carol", nullptr, &is_new);
    ASSERT_TRUE(p) << record;
    EXPECT_TRUE(is_new) << record;
    EXPECT_EQ(p->privileges(), (PrivilegeSet{"interact", "shout"}));
    EXPECT_TRUE(s.log.contains("Stored record of player carol is malformed")) << record;
    // Leaving writes the fresh player under the same name. The damaged text therefore has to sit
    // under kSetAside, or this write would replace the only database copy of it.
    s.engine().players.leave("carol");
    EXPECT_EQ(stored(dir, RecordPlayerStore::kSetAside, "carol"), std::string(record));
    EXPECT_EQ(read_file(dir.path() + "/players/carol.json.imported"), std::string(record));
    EXPECT_TRUE(player_data_from_text(*stored_record(dir, "carol"), nullptr));
  }
}

TEST(PlayerPersistence, StoredPositionOutsideTheWorldFallsBackToTheSpawnPoint) {
  TempDir dir;
  make_dirs(dir.path() + "/players");
  ASSERT_TRUE(write_file_atomic(dir.path() + "/players/gil.json",
                                R"({"version":1,"pos":[1e300,0,0],"yaw":0,"pitch":0,"hp":9,"breath":11,)"
                                R"("inventory":{},"meta":{},"attributes":{},"privileges":["shout"]})"));
  TestServer s(in_world(dir));
  // Must be set before the join, because that is when the stored position is judged and replaced.
  // Only the position falls back; hp stays at the stored 9.
  s.engine().settings.set("static_spawnpoint", "5,6,7");
  auto p = s.engine().players.join("gil");
  EXPECT_EQ(p->pos(), Vec3d(5, 6, 7));
  EXPECT_EQ(p->hp(), 9);
  EXPECT_TRUE(s.log.contains("Stored position of player gil lies outside the world"));
}

TEST(PlayerPersistence, StaticSpawnpointOutsideTheWorldFallsBackToTheSpawnSearch) {
  // A coordinate of 31000 in either direction is accepted, while 31001 and -31000.6 are refused.
  // "1,2" fails for having two numbers.
  for (const char* text : {"1e300,0,0", "0,31001,0", "0,0,-31000.6", "1,2"}) {
    TestServer s;
    s.engine().players.set_spawn_finder([] { return Vec3d(3, 4, 5); });
    // Setting the value directly does not check it, so the bad text is met only when spawn_point
    // reads it. It then logs the text and asks the spawn finder instead.
    s.engine().settings.set("static_spawnpoint", text);
    EXPECT_EQ(s.engine().players.spawn_point(), Vec3d(3, 4, 5)) << text;
    EXPECT_TRUE(s.log.contains("Setting static_spawnpoint \"" + std::string(text) + "\" is not a position")) << text;
  }
  TestServer s;
  s.engine().settings.set("static_spawnpoint", "31000,-31000,12.5");
  EXPECT_EQ(s.engine().players.spawn_point(), Vec3d(31000, -31000, 12.5));
}

TEST(PlayerPersistence, TheSettingVerbRefusesAStaticSpawnpointOutsideTheWorld) {
  TestServer s({.start = false});
  for (const char* text : {"1e300,0,0", "0,31001,0", "1,2", "nan,0,0"}) {
    Json r = s.cmd(std::string("setting static_spawnpoint ") + text);
    EXPECT_EQ(r["ok"], false) << text;
    EXPECT_NE(r.value("error", "").find("inside the world"), std::string::npos) << r;
    // A refused value is not stored, so the setting still reads as its default. Here the check
    // happens when the verb is run, before spawn_point could see the text.
    EXPECT_EQ(s.cmd("setting static_spawnpoint")["value"], "0,0,0") << text;
  }
  EXPECT_EQ(s.cmd("setting static_spawnpoint 12,-3,31000")["ok"], true);
  EXPECT_EQ(s.engine().players.spawn_point(), Vec3d(12, -3, 31000));
}

} // namespace
} // namespace vk

namespace vk {
namespace {

TEST(PlayerPersistence, RecordWithoutSomeListsKeepsTheDefaultLists) {
  test::TempDir dir;
  make_dirs(dir.path() + "/players");
  ASSERT_TRUE(write_file_atomic(dir.path() + "/players/dave.json",
                                R"({"version":1,"pos":[1,2,3],"yaw":0,"pitch":0,"hp":9,"breath":11,)"
                                R"("inventory":{"main":{"size":36,"width":0,"items":["test:a 2"]}},)"
                                R"("meta":{},"attributes":{},"privileges":["shout"]})"));
  test::TestServerOptions o;
  o.world_dir = dir.path();
  test::TestServer s(o);
  auto p = s.engine().players.join("dave");
  EXPECT_EQ(p->inventory().list("main")->size(), 36);
  EXPECT_EQ(p->inventory().list("main")->get(0).to_string(), "test:a 2");
  // The record names no craft list, so the one a new player gets stays in place, with its width of
  // 3.
  ASSERT_TRUE(p->inventory().list("craft"));
  EXPECT_EQ(p->inventory().list("craft")->width(), 3);
  EXPECT_EQ(p->hp(), 9);
  // Stored privileges replace the defaults and are not merged with them, so interact is missing
  // here.
  EXPECT_EQ(p->privileges(), PrivilegeSet{"shout"});
}

} // namespace
} // namespace vk
