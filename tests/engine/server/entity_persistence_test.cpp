// Entities across restarts of a world on disk: a clean shutdown, and a crash
// (the engine dropped without shutting down, as when the process is killed)
// after a save round, must both bring every entity back exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/content/registry.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

namespace {

constexpr const char* kStatue = "test:statue";
constexpr const char* kPick = "test:pick";
const Pos kBlockA{0, 0, 0};
const Pos kBlockB{1, 0, 0};

class EntityPersistence : public ::testing::Test {
protected:
  // A world with a stone floor at y = 0 across blocks A and B. An entity that
  // never changes: its records stay equal while it stands still.
  std::unique_ptr<test::TestServer> open() {
    auto ts = std::make_unique<test::TestServer>(test::TestServerOptions{.world_dir = dir.file("w"), .start = false});
    ItemDef stone;
    stone.name = "test:stone";
    stone.type = ItemType::node;
    ts->engine().items.register_item(stone);
    ItemDef pick;
    pick.name = kPick;
    pick.type = ItemType::tool;
    pick.stack_max = 1; // dropped picks never merge
    ts->engine().items.register_item(pick);
    EntityDef statue;
    statue.name = kStatue;
    statue.get_staticdata = [](Entity&) { return std::string("still"); };
    ts->engine().entities.register_entity(statue);
    return ts;
  }
  void build_floor(test::TestServer& ts) {
    World& w = ts.engine().world;
    w.emerge_area({-16, -16, -16}, {31, 15, 15});
    for (int x = -2; x < 30; ++x)
      for (int z = 0; z < 5; ++z) ASSERT_TRUE(w.set_node({x, 0, z}, Node{"test:stone", 0, 0}));
  }
  // Loads the blocks from the store, restoring their entities, and lists those of a type.
  static std::vector<ObjectPtr> loaded(test::TestServer& ts, const std::string& type) {
    for (const Pos& bp : {kBlockA, kBlockB}) EXPECT_NE(ts.engine().world.load_block(bp), nullptr);
    std::vector<ObjectPtr> out;
    for (const ObjectPtr& o : ts.engine().entities.table().all())
      if (o->type_name() == type) out.push_back(o);
    return out;
  }
  static Pos block_of(const ObjectPtr& o) { return node_to_block(round_to_node(o->pos())); }
  // Far more dropped items in block A than the creature spawn limit (99).
  static void drop_picks(test::TestServer& ts, int count) {
    for (int i = 0; i < count; ++i) {
      const Vec3d at{1.0 + i % 13, 1.0 + i / 65, double(i / 13 % 5)};
      ASSERT_TRUE(add_item(ts.engine().entities, at, ItemStack(kPick, 1)));
    }
  }

  test::TempDir dir;
};

TEST_F(EntityPersistence, CrashAfterASaveRoundKeepsADroppedItemOnce) {
  {
    auto ts = open();
    build_floor(*ts);
    ASSERT_TRUE(add_item(ts->engine().entities, {2, 2, 2}, ItemStack("test:stone", 3)));
    ts->step(6.0); // one save round
  } // crash: no shutdown
  for (int restart = 0; restart < 2; ++restart) {
    auto ts = open();
    auto items = loaded(*ts, kItemEntityName);
    ASSERT_EQ(items.size(), 1u) << "restart " << restart;
    EXPECT_EQ(item_entity::get_item(*entity_of(items[0])).to_string(), "test:stone 3");
    EXPECT_EQ(block_of(items[0]), kBlockA);
    ts->step(6.0); // the restored item is copied again, not added to what was stored
  }
}

TEST_F(EntityPersistence, EveryDroppedItemOfAFullBlockComesBack) {
  constexpr size_t kPicks = 130;
  {
    auto ts = open();
    build_floor(*ts);
    drop_picks(*ts, int(kPicks));
    // Unloaded and loaded again within one run.
    ts->engine().world.unload_unused_blocks(0);
    ASSERT_EQ(loaded(*ts, kItemEntityName).size(), kPicks);
    ASSERT_TRUE(ts->engine().save().ok());
  } // crash after the save
  {
    auto ts = open();
    ASSERT_EQ(loaded(*ts, kItemEntityName).size(), kPicks);
    ts->engine().shutdown();
  }
  auto ts = open();
  auto picks = loaded(*ts, kItemEntityName);
  ASSERT_EQ(picks.size(), kPicks);
  for (const ObjectPtr& o : picks) EXPECT_EQ(item_entity::get_item(*entity_of(o)).to_string(), kPick);
}

TEST_F(EntityPersistence, EntityMovedAcrossABlockBorderComesBackOnlyInTheNewBlock) {
  {
    auto ts = open();
    build_floor(*ts);
    ObjectPtr statue = ts->engine().entities.add_entity({14, 1, 2}, kStatue);
    ASSERT_TRUE(statue);
    ts->step(6.0);
    statue->set_pos({18, 1, 2});
    ts->step(6.0);
  }
  auto ts = open();
  auto statues = loaded(*ts, kStatue);
  ASSERT_EQ(statues.size(), 1u);
  EXPECT_EQ(block_of(statues[0]), kBlockB);
  EXPECT_EQ(statues[0]->pos(), (Vec3d{18, 1, 2}));
}

TEST_F(EntityPersistence, EntitiesCrossingIntoAndOutOfAnUnloadingBlockSurviveACrash) {
  {
    auto ts = open();
    build_floor(*ts);
    World& w = ts->engine().world;
    ObjectPtr to_b = ts->engine().entities.add_entity({3, 1, 3}, kStatue);
    ObjectPtr to_a = ts->engine().entities.add_entity({20, 1, 3}, kStatue);
    ASSERT_TRUE(to_b && to_a);
    ts->step(6.0); // copied: one in A, one in B
    to_b->set_pos({21, 1, 3});
    to_a->set_pos({4, 1, 3});
    ASSERT_TRUE(w.set_node({1, 1, 1}, Node{"test:stone", 0, 0})); // A stays in use
    w.unload_unused_blocks(3.0); // B leaves, storing the one that walked in
    ASSERT_TRUE(w.loaded_block(kBlockA));
    ASSERT_FALSE(w.loaded_block(kBlockB));
  } // crash before the next round
  auto ts = open();
  auto statues = loaded(*ts, kStatue);
  ASSERT_EQ(statues.size(), 2u);
  std::vector<Vec3d> at;
  for (const ObjectPtr& o : statues) at.push_back(o->pos());
  std::sort(at.begin(), at.end());
  EXPECT_EQ(at, (std::vector<Vec3d>{{4, 1, 3}, {21, 1, 3}}));
}

TEST_F(EntityPersistence, CleanShutdownsKeepEveryEntityOnce) {
  {
    auto ts = open();
    build_floor(*ts);
    ASSERT_TRUE(add_item(ts->engine().entities, {2, 2, 2}, ItemStack("test:stone", 3)));
    ObjectPtr statue = ts->engine().entities.add_entity({3, 1, 3}, kStatue);
    ASSERT_TRUE(statue);
    ts->step(6.0); // copied by a round, then stored for good at shutdown
    statue->set_pos({20, 1, 3});
    ts->engine().shutdown();
  }
  for (int restart = 0; restart < 2; ++restart) {
    auto ts = open();
    EXPECT_EQ(loaded(*ts, kItemEntityName).size(), 1u) << "restart " << restart;
    auto statues = loaded(*ts, kStatue);
    ASSERT_EQ(statues.size(), 1u) << "restart " << restart;
    EXPECT_EQ(block_of(statues[0]), kBlockB);
    ts->step(6.0);
    ts->engine().shutdown();
  }
}

TEST_F(EntityPersistence, IdleBlockIsNotRewrittenEveryRound) {
  auto ts = open();
  build_floor(*ts);
  ObjectPtr statue = ts->engine().entities.add_entity({3, 1, 3}, kStatue);
  ASSERT_TRUE(statue);
  ts->step(6.0);
  const MapBlock* a = ts->engine().world.loaded_block(kBlockA);
  ASSERT_TRUE(a);
  double written = a->timestamp;
  EXPECT_GT(written, 0);
  EXPECT_EQ(a->live_objects.size(), 1u);
  ts->step(12.0); // two more rounds, nothing changed
  EXPECT_EQ(a->timestamp, written);
  statue->set_pos({4, 1, 3});
  ts->step(6.0);
  EXPECT_GT(a->timestamp, written);
}

TEST_F(EntityPersistence, AnIdlePileOfItemsCostsNoSaveRoundButTheirAgeIsKept) {
  auto ts = open();
  World& w = ts->engine().world;
  build_floor(*ts);
  ts->engine().settings.set("item_entity_ttl", "40");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(add_item(ts->engine().entities, {1.0 + 3 * i, 2, 2}, ItemStack("test:stone", 1)));
  ts->step(8.0); // they land and rest; a round copies them
  const MapBlock* a = w.loaded_block(kBlockA);
  ASSERT_TRUE(a);
  double written = a->timestamp;
  ts->step(12.0); // rounds pass, the items only grow older
  EXPECT_EQ(a->timestamp, written);
  // Written for another reason, the block takes the items' present age along.
  ASSERT_TRUE(w.set_node({0, 5, 0}, Node{"test:stone", 0, 0}));
  ts->step(6.0);
  EXPECT_GT(a->timestamp, written);
  ASSERT_EQ(a->live_objects.size(), 5u);
  EXPECT_NE(a->live_objects[0].state.find("\"age\":2"), std::string::npos) << a->live_objects[0].state;
  // Their lifetime runs on across an unload and a reload: 26 s old, 10 s away, gone at 40.
  w.unload_unused_blocks(0);
  ts->step(10.0);
  auto back = loaded(*ts, kItemEntityName);
  ASSERT_EQ(back.size(), 5u);
  ts->step(3.0);
  for (const ObjectPtr& o : back) EXPECT_FALSE(o->removed());
  ts->step(2.0);
  for (const ObjectPtr& o : back) EXPECT_TRUE(o->removed());
}

TEST_F(EntityPersistence, EntityRemovedAfterItsBlockReloadedDoesNotComeBack) {
  auto ts = open();
  World& w = ts->engine().world;
  build_floor(*ts);
  ASSERT_TRUE(ts->engine().entities.add_entity({3, 1, 3}, kStatue));
  w.unload_unused_blocks(0); // stored with the block, gone from the world
  auto statues = loaded(*ts, kStatue);
  ASSERT_EQ(statues.size(), 1u);
  ts->engine().entities.remove(statues[0]);
  w.unload_unused_blocks(0);
  EXPECT_TRUE(loaded(*ts, kStatue).empty());
}

} // namespace
