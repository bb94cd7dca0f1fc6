/*
 * Exercises dropped item stacks and falling blocks as they move through a small in-memory grid.
 * Each test adds objects through the object manager, advances the server's clock and then inspects
 * what is left: merged, expired, collected, restored or landed. Effects outside the objects go
 * through hooks set on the manager, the item collector for pickups and the node placer for
 * landings, so a test sees what was handed over. The grid has to be set as the node query before
 * anything moves, which the fixture does for every test.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/objects/falling_node.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"
#include "fake_player.h"
#include "grid_world.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Members are built in order, so the server must stay ahead of the manager reference taken from
// it. The grid is only lent to the manager by pointer.
struct DroppedItems : ::testing::Test {
  test::TestServer ts{{.start = false}};
  ObjectManager& om = ts.api().objects();
  test::GridWorld world;

  void SetUp() override {
    world.floor(8);
    om.set_node_query(&world);
    ItemDef dirt;
    dirt.name = "test:dirt";
    dirt.type = ItemType::node;
    // A low stack limit lets small counts reach the merge boundary.
    dirt.stack_max = 10;
    ts.engine().items.register_item(dirt);
  }
  std::vector<ObjectPtr> items() const {
    std::vector<ObjectPtr> out;
    for (const ObjectPtr& o : om.table().all())
      if (o->type_name() == kItemEntityName) out.push_back(o);
    return out;
  }
  static ItemStack stack_of(const ObjectPtr& o) { return item_entity::get_item(*entity_of(o)); }
};

} // namespace

TEST_F(DroppedItems, FallsRestsAndMergesEqualStacksThatFit) {
  // Any two of the dirt stacks fit together (4+5=9, 4+3=7, 5+3=8), but all three make 12, over the
  // limit of 10.
  ObjectPtr a = add_item(om, {0, 3, 0}, ItemStack("test:dirt", 4));
  ObjectPtr b = add_item(om, {0.2, 3, 0.1}, ItemStack("test:dirt", 5));
  ObjectPtr c = add_item(om, {0.1, 3, 0.2}, ItemStack("test:dirt", 3)); // 12 would pass the stack max
  ObjectPtr d = add_item(om, {0, 3, -0.2}, ItemStack("test:other", 1));
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(add_item(om, {0, 3, 0}, ItemStack()), nullptr);
  for (auto& o : {a, b, c, d}) o->set_velocity({}); // no random push apart
  ts.step(3.0);
  EXPECT_EQ(a->velocity().y, 0.0);
  // The floor's top is at 0.5, so a resting item's centre sits 0.3 above it.
  EXPECT_NEAR(a->pos().y, 0.8, 1e-9); // resting on the floor
  // Which pair merges is left open: only the total of 12, the limit of 10 and the count of two
  // objects are fixed.
  int dirt = 0, dirt_objects = 0;
  for (const ObjectPtr& o : items()) {
    if (stack_of(o).name() != "test:dirt") continue;
    dirt += stack_of(o).count();
    ++dirt_objects;
    EXPECT_LE(stack_of(o).count(), 10);
  }
  EXPECT_EQ(dirt, 12);
  EXPECT_EQ(dirt_objects, 2);
  EXPECT_FALSE(d->removed()); // a different item never merges
}

TEST_F(DroppedItems, AStackDroppedBesideARestingOneMergesAndAWalkingPlayerCollectsIt) {
  ObjectPtr resting = add_item(om, {0, 1.5, 0}, ItemStack("test:dirt", 2));
  resting->set_velocity({});
  ts.step(5.0); // long at rest: it no longer looks for partners every step
  ObjectPtr dropped = add_item(om, {0.6, 1.5, 0.3}, ItemStack("test:dirt", 3));
  dropped->set_velocity({});
  ts.step(1.0);
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(stack_of(items()[0]).count(), 5);

  std::vector<ItemStack> got;
  // Returning an empty stack tells the item that everything was taken, so it removes itself.
  om.set_item_collector([&](ObjectRef&, const ItemStack& s) {
    got.push_back(s);
    return ItemStack();
  });
  auto player = std::make_shared<test::FakePlayer>("ann");
  player->set_pos({6, 0.5, 0});
  om.table().add(player);
  // Starting at x = 6 and moving 0.2 a round, the player would reach x = 0 after 30 rounds; the
  // cap of 60 only stops the loop if nothing is ever collected.
  for (int i = 0; i < 60 && got.empty(); ++i) { // walks up at 4 nodes a second
    player->set_pos(player->pos() - Vec3d{0.2, 0, 0});
    ts.step(0.05, 0.05);
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], ItemStack("test:dirt", 5));
  EXPECT_GT(player->pos().x, 0.0); // taken from within reach, before walking over it
  EXPECT_TRUE(items().empty());
}

TEST_F(DroppedItems, ExpiresAfterTheTimeToLive) {
  ts.engine().settings.set("item_entity_ttl", "10");
  ObjectPtr a = add_item(om, {0, 1, 0}, ItemStack("test:dirt"));
  // 9.5 s is short of the 10 s limit, and one more second brings the age to 10.5 s.
  ts.step(9.5);
  EXPECT_FALSE(a->removed());
  ts.step(1.0);
  EXPECT_TRUE(a->removed());
}

TEST_F(DroppedItems, AgeAndItemComeBackFromTheSavedState) {
  ts.engine().settings.set("item_entity_ttl", "100");
  ObjectPtr a = add_item(om, {0, 1, 0}, ItemStack("test:dirt", 7, 3));
  ts.step(30);
  // Saving with true also takes the object out of the world, so the restored one is the only item
  // left.
  auto stored = om.save_objects_in_block({0, 0, 0}, true);
  ASSERT_EQ(stored.size(), 1u);
  // The second argument is the time the block spent unloaded, which counts towards age: 30 + 65 =
  // 95 s. Six more seconds pass the limit of 100.
  om.restore_objects(stored, 65); // 95 s of age after this
  ASSERT_EQ(items().size(), 1u);
  ObjectPtr back = items()[0];
  EXPECT_EQ(stack_of(back), ItemStack("test:dirt", 7, 3));
  EXPECT_NEAR(item_entity::age(*entity_of(back)), 95, 1e-6);
  EXPECT_EQ(back->acceleration().y, -9.81); // gravity is set again on activation
  ts.step(6);
  EXPECT_TRUE(back->removed());
  // A bare item string or a broken table is no crash.
  EXPECT_TRUE(om.add_entity({0, 1, 0}, kItemEntityName, "test:dirt 2"));
  // Unreadable state still yields an object, holding an empty item; it disappears on a later step,
  // not inside add_entity.
  ObjectPtr broken = om.add_entity({0, 1, 0}, kItemEntityName, "{not a table");
  ASSERT_TRUE(broken);
  ts.step(0.2);
  EXPECT_TRUE(broken->removed()); // empty items vanish
}

TEST_F(DroppedItems, CollectedByNearPlayersWithRoomThroughTheCollector) {
  auto player = std::make_shared<test::FakePlayer>("ann");
  player->set_pos({0, 0.5, 0});
  om.table().add(player);
  ObjectPtr a = add_item(om, {0, 1.5, 0}, ItemStack("test:dirt", 6));
  a->set_velocity({});
  ts.step(2.0);
  EXPECT_FALSE(a->removed()); // nobody collects without a collector
  // The collector takes what fits and returns the rest. With room for 4 of the 6 items, 2 stay in
  // the world; once room is 10 again, a second call takes those.
  int room = 4;
  std::vector<ItemStack> got;
  om.set_item_collector([&](ObjectRef& p, const ItemStack& s) {
    ItemStack taken = s, left = s;
    int n = std::min(room, s.count());
    taken.set_count(n);
    left.set_count(s.count() - n);
    room -= n;
    // Calls made while there is no room hand the stack back unchanged and must not count as
    // pickups.
    if (n > 0) got.push_back(taken);
    return left;
  });
  ts.step(0.1);
  ASSERT_FALSE(a->removed());
  EXPECT_EQ(stack_of(a).count(), 2);
  room = 10;
  ts.step(0.1);
  EXPECT_TRUE(a->removed());
  EXPECT_EQ(got.size(), 2u);

  // Fresh drops wait a moment before they can be collected; a punch takes them at once.
  ObjectPtr b = add_item(om, {0, 1.5, 0}, ItemStack("test:dirt", 1));
  // Room is still 8 here, so a lack of space cannot be what keeps this item on the ground.
  ts.step(0.5);
  EXPECT_FALSE(b->removed());
  om.punch(*b, player.get(), 1, nullptr);
  EXPECT_TRUE(b->removed());
}

TEST_F(DroppedItems, GameCodeExtendsTheTypeCallingTheBaseFirst) {
  EntityDef ext = item_entity_def();
  // The base operation is copied out because the next statement overwrites its slot; a reference
  // would end up calling the wrapper itself.
  auto base_set = *ext.op<item_entity::SetItemFn>(item_entity::kSetItemOp);
  ext.custom_ops[item_entity::kSetItemOp] = item_entity::SetItemFn([base_set](Entity& self, const std::string& s) {
    // The base has to run first, since the line below reads the item it has just stored.
    base_set(self, s);
    self.set_field("flammable", item_entity::get_item(self).name() == "test:dirt" ? Json(2) : Json(nullptr));
  });
  int steps = 0;
  auto base_step = ext.on_step;
  ext.on_step = [&, base_step](Entity& self, double dtime, const MoveResult& r) {
    base_step(self, dtime, r);
    // The base step may remove the item, for example when it expires or is collected, so the
    // extension must stop here.
    if (self.removed()) return;
    ++steps;
    self.set_field("_burning", true); // an extension field, never saved
  };
  // Registering under the built-in name replaces that type, so add_item creates the extended
  // entity from now on.
  om.register_entity(ext);
  ObjectPtr a = add_item(om, {0, 1, 0}, ItemStack("test:dirt"));
  EXPECT_EQ(entity_of(a)->field("flammable"), 2); // set when the item was given
  EXPECT_EQ(item_entity::get_item(*entity_of(a)), ItemStack("test:dirt"));
  ts.step(0.3);
  EXPECT_EQ(steps, 3);
  auto stored = om.save_objects_in_block({0, 0, 0}, false);
  ASSERT_EQ(stored.size(), 1u);
  // The saved state is still written by the base type, which leaves out both added fields;
  // "flammable" would be worked out again when the item is set.
  EXPECT_EQ(stored[0].state.find("_burning"), std::string::npos);
  EXPECT_EQ(stored[0].state.find("flammable"), std::string::npos);
}

TEST_F(DroppedItems, FallingBlockLandsAndSetsItsNodeWithMetadata) {
  NodeMeta meta;
  meta.set_string("owner", "ann");
  meta.inventory().set_size("main", 2).set(1, ItemStack("test:dirt", 3));
  std::vector<std::pair<Pos, Node>> placed;
  NodeMeta placed_meta;
  om.set_node_placer([&](const Pos& p, const Node& n, const NodeMeta& m) {
    placed.push_back({p, n});
    placed_meta = m;
    return true;
  });
  // The metadata includes an inventory as well as a string, and both must survive the save and
  // restore below and reach the placer.
  ObjectPtr f = add_falling_node(om, {2, 5, 2}, Node{"test:sand", 0, 3}, meta);
  ASSERT_TRUE(f);
  // Saved and restored mid-fall, it still carries the node.
  ts.step(0.2);
  // Unloading here removes the first block, so exactly one landing is expected afterwards.
  auto stored = om.save_objects_in_block({0, 0, 0}, true);
  ASSERT_EQ(stored.size(), 1u);
  om.restore_objects(stored, 0);
  ts.step(3.0);
  ASSERT_EQ(placed.size(), 1u);
  // The floor nodes are at y = 0, so the block settles in the first free cell above them, in the
  // column it fell through.
  EXPECT_EQ(placed[0].first, (Pos{2, 1, 2}));
  EXPECT_EQ(placed[0].second, (Node{"test:sand", 0, 3}));
  EXPECT_EQ(placed_meta, meta);
  EXPECT_TRUE(om.table().all().empty());

  // Where the node cannot be set it drops as an item.
  om.set_node_placer([](const Pos&, const Node&, const NodeMeta&) { return false; });
  add_falling_node(om, {0, 3, 0}, Node{"test:dirt"}, {});
  ts.step(2.0);
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(stack_of(items()[0]), ItemStack("test:dirt"));
}

TEST_F(DroppedItems, ACarriedItemNeitherAgesNorMergesNorIsCollectedUntilLetGo) {
  EntityDef carrier;
  carrier.name = "test:carrier";
  om.register_entity(carrier);
  ObjectPtr cart = om.add_entity({0, 0.5, 0}, "test:carrier");
  ts.engine().settings.set("item_entity_ttl", "5");
  ObjectPtr carried = add_item(om, {0, 0.8, 0}, ItemStack("test:dirt", 2));
  carried->set_velocity({});
  EXPECT_TRUE(item_entity::under_physics(*entity_of(carried))) << "on until it first rests";
  ts.step(1.0);
  EXPECT_FALSE(item_entity::under_physics(*entity_of(carried))) << "resting on the floor";
  ASSERT_TRUE(om.set_attach(*carried, *cart));

  auto player = std::make_shared<test::FakePlayer>("ann");
  player->set_pos({0, 0.5, 0});
  om.table().add(player);
  om.set_item_collector([](ObjectRef&, const ItemStack&) { return ItemStack(); });
  ObjectPtr beside = add_item(om, {0.2, 0.8, 0}, ItemStack("test:dirt", 1));
  // With 1 s already lived, 10 s more would pass the limit of 5 s if a carried item aged. A merge
  // partner and a collecting player are also in reach.
  ts.step(10.0);
  EXPECT_FALSE(carried->removed()) << "not expired, merged or collected";
  EXPECT_EQ(stack_of(carried).count(), 2);
  om.punch(*carried, player.get(), 1, nullptr);
  EXPECT_FALSE(carried->removed()) << "a punch does not collect it either";

  om.set_detach(*carried);
  ts.step(0.1);
  EXPECT_TRUE(carried->removed()) << "collected once let go";
}
