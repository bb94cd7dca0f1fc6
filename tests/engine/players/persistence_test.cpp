#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/files.h"
#include "engine/players/player_data.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TempDir;
using test::TestServer;

test::TestServerOptions in_world(const TempDir& dir) {
  test::TestServerOptions o;
  o.world_dir = dir.path();
  return o;
}

TEST(PlayerNames, Validation) {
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
  EXPECT_EQ(p->privileges(), (PrivilegeSet{"fly", "interact", "shout"}));
  EXPECT_EQ(p->hp(), 12);
  EXPECT_EQ(p->breath(), 5);
}

TEST(PlayerPersistence, LeaveAndSaveRoundsWriteTheRecord) {
  TempDir dir;
  TestServer s(in_world(dir));
  auto& e = s.engine();
  auto p = e.players.join("bob");
  p->set_meta("k", "v1");
  e.save();
  auto text = read_file(dir.path() + "/players/bob.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(player_data_from_text(*text, nullptr)->meta.at("k"), "v1");
  p->set_meta("k", "v2");
  e.players.leave("bob");
  EXPECT_EQ(player_data_from_text(*read_file(dir.path() + "/players/bob.json"), nullptr)->meta.at("k"), "v2");
  // An offline player's privileges change in the stored record.
  EXPECT_TRUE(e.players.grant("bob", {"fly"}, "admin"));
  EXPECT_EQ(e.players.get_privileges("bob")->count("fly"), 1u);
}

TEST(PlayerPersistence, MalformedRecordGivesAFreshPlayerAndIsKeptAside) {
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
    bool is_new = false;
    auto p = s.engine().players.join("carol", nullptr, &is_new);
    ASSERT_TRUE(p) << record;
    EXPECT_TRUE(is_new) << record;
    EXPECT_EQ(p->privileges(), (PrivilegeSet{"interact", "shout"}));
    EXPECT_TRUE(s.log.contains("Stored record of player carol is malformed")) << record;
    EXPECT_EQ(read_file(dir.path() + "/players/carol.json.bad"), std::string(record));
    s.engine().players.leave("carol");
    EXPECT_TRUE(player_data_from_text(*read_file(dir.path() + "/players/carol.json"), nullptr));
  }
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
  ASSERT_TRUE(p->inventory().list("craft"));
  EXPECT_EQ(p->inventory().list("craft")->width(), 3);
  EXPECT_EQ(p->hp(), 9);
  EXPECT_EQ(p->privileges(), PrivilegeSet{"shout"});
}

} // namespace
} // namespace vk
