/*
 * Tests protected boxes: the protect and unprotect verbs edit a list, World::is_protected answers
 * from it for a cell and a player name, and the list survives restarts as the record "boxes" in
 * the namespace "protection". The fixture tests use one server each, while the stored tests open
 * several in turn on the same folder.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/core/files.h"
#include "engine/storage/record_table.h"
#include "engine/storage/sqlite_db.h"
#include "engine/storage/world_storage.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

struct Protection : ::testing::Test {
  TestServer s{test::TestServerOptions{.modules = std::vector<std::string>{}}};
  World& world() { return s.engine().world; }
};

TEST_F(Protection, NothingIsProtectedUntilTheOperatorAddsABox) {
  EXPECT_FALSE(world().is_protected({0, 0, 0}, "alice"));
  // The corners come in reverse order and are sorted per axis; both ends belong to the box, so
  // (-5,5,-5) is inside and x = 6 is outside. The names after the corners are the players let in.
  ASSERT_EQ(s.cmd("protect 5,5,5 -5,-5,-5 bob")["ok"], true);
  EXPECT_TRUE(world().is_protected({0, 0, 0}, "alice"));
  EXPECT_TRUE(world().is_protected({-5, 5, -5}, "alice"));
  EXPECT_FALSE(world().is_protected({0, 0, 0}, "bob"));
  EXPECT_FALSE(world().is_protected({6, 0, 0}, "alice"));
  auto answer = s.cmd("unprotect -5,-5,-5 5,5,5");
  EXPECT_EQ(answer["boxes"], Json::array());
  EXPECT_FALSE(world().is_protected({0, 0, 0}, "alice"));
}

TEST_F(Protection, TheSameCornersReplaceABox) {
  s.cmd("protect 0,0,0 1,1,1");
  // The same box with its corners swapped: it replaces the first one, names included, and does not
  // add a second.
  auto answer = s.cmd("protect 1,1,1 0,0,0 carol");
  ASSERT_EQ(answer["boxes"].size(), 1u);
  EXPECT_EQ(answer["boxes"][0]["allowed"], Json::array({"carol"}));
  EXPECT_EQ(answer["boxes"][0]["min"], Json::array({0, 0, 0}));
}

TEST_F(Protection, BadArgumentsAreRefused) {
  // The first unprotect line is well formed but names a box that does not exist, which is refused
  // as well.
  for (const char* line : {"protect", "protect 1,2,3", "protect 1,2 3,4,5", "unprotect 0,0,0 1,1,1", "unprotect x"})
    EXPECT_EQ(s.cmd(line)["ok"], false) << line;
}

TEST_F(Protection, AViolationIsPrintedAsAnEvent) {
  s.cmd("protect 0,0,0 1,1,1");
  s.events.clear();
  world().record_protection_violation({1, 0, 1}, "alice");
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0]["event"], "protection_violation");
  EXPECT_EQ(s.events[0]["pos"], Json::array({1, 0, 1}));
  EXPECT_EQ(s.events[0]["player"], "alice");
}

TEST(ProtectionStored, BoxesAreThereAfterARestart) {
  test::TempDir dir;
  const test::TestServerOptions in_world{.modules = std::vector<std::string>{}, .world_dir = dir.path()};
  {
    TestServer s(in_world);
    s.cmd("protect 5,5,5 -5,-5,-5 bob carol");
    s.cmd("protect 20,0,0 21,1,1");
    s.cmd("protect 30,0,0 31,1,1");
    // The third box is added and removed within one run, so only two may come back.
    s.cmd("unprotect 30,0,0 31,1,1");
    ASSERT_TRUE(s.engine().shutdown().ok());
  }
  {
    TestServer s(in_world);
    World& w = s.engine().world;
    EXPECT_TRUE(w.is_protected({0, 0, 0}, "alice"));
    EXPECT_FALSE(w.is_protected({0, 0, 0}, "carol"));
    // A box without names keeps everyone out, even bob, who is let into the other one.
    EXPECT_TRUE(w.is_protected({21, 1, 1}, "bob"));
    EXPECT_FALSE(w.is_protected({30, 0, 0}, "alice"));
    // The boxes come back as they were made, in their order.
    auto answer = s.cmd("unprotect 20,0,0 21,1,1");
    ASSERT_EQ(answer["ok"], true) << answer;
    EXPECT_EQ(answer["boxes"], Json::parse(R"([{"min":[-5,-5,-5],"max":[5,5,5],"allowed":["bob","carol"]}])"));
    ASSERT_TRUE(s.engine().shutdown().ok());
  }
  TestServer s(in_world);
  EXPECT_FALSE(s.engine().world.is_protected({21, 1, 1}, "bob"));
  EXPECT_TRUE(s.engine().world.is_protected({0, 0, 0}, "alice"));
}

TEST(ProtectionStored, AnUnreadableRecordIsSetAsideAndLogged) {
  test::TempDir dir;
  const test::TestServerOptions in_world{.modules = std::vector<std::string>{}, .world_dir = dir.path()};
  // The damage differs: a corner with two coordinates, text cut short, an entry that is no box,
  // and a coordinate too large for an integer.
  for (const char* damaged : {"[{\"min\":[0,0],\"max\":[1,1,1],\"allowed\":[]}]", "{\"min\"", "[1]",
                              "[{\"min\":[0,0,0],\"max\":[1,1,1e99],\"allowed\":[]}]"}) {
    {
      TestServer s(in_world);
      s.cmd("protect 0,0,0 1,1,1");
      ASSERT_TRUE(s.engine().shutdown().ok());
    }
    {
      // With the server gone, the record is overwritten directly in the file. set only notes the
      // change in memory; write and commit store it, and the scope closes the database before the
      // next server opens it.
      Database db(dir.file("map.sqlite"));
      RecordTable records(db);
      records.set("protection", "boxes", damaged);
      Transaction tx(db);
      RecordTable::write(db, records.changes());
      tx.commit();
    }
    TestServer s(in_world);
    EXPECT_FALSE(s.engine().world.is_protected({0, 0, 0}, "alice")) << damaged;
    // The damaged text is kept unchanged under another namespace, so the operator's boxes are not
    // lost when the list starts empty.
    EXPECT_EQ(s.engine().storage().records().get("protection_bad", "boxes"), damaged);
    EXPECT_NE(read_file(dir.file("debug.txt")).value_or("").find("protection boxes cannot be read"), std::string::npos);
    ASSERT_TRUE(s.engine().shutdown().ok());
    // Drops the copy set aside in this round, so the next one starts without it.
    Database(dir.file("map.sqlite")).exec("DELETE FROM records WHERE ns = 'protection_bad'");
  }
}

} // namespace
} // namespace vk
