/*
 * Follows dropped items through time: burning in lava or on an igniter, falling when their support
 * goes, and merging with other stacks. Items are added to the world as entities, the server is
 * stepped, and the test then looks at removed(), the position or the events sent. Burning is
 * decided at checks ten seconds apart, so the steps are chosen to end shortly before or after such
 * a check.
 */
#include <gtest/gtest.h>

#include "engine/objects/item_entity.h"
#include "world_rules_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class ItemBurning : public WorldRulesTest {
protected:
  // Puts the player close to the origin, around which the items of these tests are dropped.
  ItemBurning() { engine().players.get("watcher")->set_pos({3, 1, 0}); }
  // Drops `item` into the cell `cell` standing on stone.
  ObjectPtr drop_into(Pos cell, const std::string& node, const std::string& item) {
    set(cell, node);
    set({cell.x, cell.y - 1, cell.z}, "default:stone");
    // Comes after both nodes are set, so the item finds its cell and floor in place from its first
    // step.
    return engine().entities.add_entity(to_real(cell), kItemEntityName, item);
  }
  int events(const std::string& kind, const std::string& key, const std::string& value) {
    int n = 0;
    // Adds 1 for each event that matches both. The kind is tested first, so `key` is read only
    // from events of that kind.
    for (const auto& e : server.events) n += e.value("event", "") == kind && e.value(key, "") == value;
    return n;
  }
};

} // namespace

TEST_F(ItemBurning, AFlammableItemInLavaBurnsUpAtItsFirstCheckAfterTenSeconds) {
  ObjectPtr stick = drop_into({0, 0, 0}, "default:lava_source", "default:stick 3");
  ASSERT_TRUE(stick);
  EXPECT_EQ(entity_of(stick)->field("flammable"), 2);
  server.step(9.9);
  EXPECT_FALSE(stick->removed());
  // Leaves only what is sent during the next 0.3 seconds, in which the check at ten seconds falls.
  server.events.clear();
  server.step(0.3);
  EXPECT_TRUE(stick->removed());
  EXPECT_EQ(events("sound", "name", "default_item_smoke"), 1);
  ASSERT_EQ(events("particlespawner", "texture", "default_item_smoke.png"), 1);
  for (const auto& e : server.events)
    if (e.value("event", "") == "particlespawner") {
      EXPECT_EQ(e["amount"], 3);
      // The height is taken from the event's own maxpos, as the item may have settled lower than
      // it was dropped: 0.1 - 0.2 puts the lower corner 0.1 below the upper one.
      EXPECT_EQ(e["minpos"], Json::array({-0.1, 0.1 + e["maxpos"][1].get<double>() - 0.2, -0.1}));
    }
}

TEST_F(ItemBurning, ANonFlammableItemNeverBurns) {
  ObjectPtr stone = drop_into({0, 0, 0}, "default:lava_source", "default:stone");
  ASSERT_TRUE(stone);
  EXPECT_TRUE(entity_of(stone)->field("flammable").is_null());
  // Long enough for three checks, at 10, 20 and 30 seconds, so surviving is not just a matter of
  // the first one.
  server.step(35);
  EXPECT_FALSE(stone->removed());
}

TEST_F(ItemBurning, ItemsOnAnIgniterBurnWithTwoChancesInThree) {
  std::vector<ObjectPtr> sticks;
  for (int x = -14; x < 30; x += 3)
    for (int z = -14; z < 30; z += 6) sticks.push_back(drop_into({x, 0, z}, "test:fire", "default:stick"));
  // Passes one check only. A second would burn two thirds of the remaining sticks too and push the
  // total beyond the upper bound of 100.
  server.step(10.2);
  int burnt = 0;
  for (const auto& s : sticks) burnt += s->removed();
  int n = int(sticks.size()); // 120 sticks, about 80 burn
  EXPECT_GT(burnt, n / 2);
  EXPECT_LT(burnt, n * 5 / 6);
  // Items on plain ground never burn.
  ObjectPtr safe = drop_into({0, 10, 0}, "air", "default:stick");
  // Two checks pass for the stick lying in air on stone.
  server.step(25);
  EXPECT_FALSE(safe->removed());
}

// A resting item keeps what it read of the cells around it only while they
// stay the same: each change below is seen at the next step or check.
TEST_F(ItemBurning, LavaPouredIntoARestingItemsCellBurnsItAtTheNextCheck) {
  ObjectPtr stick = drop_into({0, 0, 0}, "air", "default:stick");
  // Takes away any starting motion so the item stays in the cell that is turned to lava later.
  entity_of(stick)->set_velocity({});
  server.step(10.5); // at rest; its first check found air
  ASSERT_FALSE(stick->removed());
  set({0, 0, 0}, "default:lava_source");
  // 19.5 seconds in total, just short of the second check; the 1.5 seconds that follow carry it
  // past 20.
  server.step(9.0);
  EXPECT_FALSE(stick->removed()) << "burns at its next check, not at once";
  server.step(1.5);
  EXPECT_TRUE(stick->removed());
}

TEST_F(ItemBurning, AnItemRestingOnANodeThatIsDugFallsToTheNextOne) {
  set({0, -3, 0}, "default:stone");
  ObjectPtr stone = drop_into({0, 0, 0}, "air", "default:stone");
  stone->set_velocity({});
  server.step(3);
  const double resting_y = stone->pos().y;
  EXPECT_NEAR(resting_y, -0.2, 1e-9);
  server.step(3);
  // Compared exactly, unlike the line above: an item at rest must not drift at all.
  EXPECT_EQ(stone->pos().y, resting_y);
  ASSERT_TRUE(world().remove_node({0, -1, 0}));
  server.step(2);
  // The support is now two nodes lower, at y = -3 instead of -1, so the resting height drops by
  // exactly 2, from -0.2 to -2.2.
  EXPECT_NEAR(stone->pos().y, -2.2, 1e-9);
  // Swapped for a node that holds nothing (no construct or destruct runs).
  ASSERT_TRUE(world().swap_node({0, -3, 0}, {"default:lava_source", 0, 0}));
  server.step(2);
  // Lava does not carry the item, so it has to sink below the centre of the node that held it a
  // moment ago.
  EXPECT_LT(stone->pos().y, -3.0);
}

TEST_F(ItemBurning, AStackArrivingBesideTwoRestingOnesThatCannotMergeMergesWithOne) {
  set({0, -1, 0}, "default:stone");
  set({1, -1, 0}, "default:stone");
  ObjectPtr a = engine().entities.add_entity({0, 0, 0}, kItemEntityName, "default:stick 60");
  ObjectPtr b = engine().entities.add_entity({0.6, 0, 0}, kItemEntityName, "default:stick 60");
  for (const ObjectPtr& o : {a, b}) o->set_velocity({});
  server.step(5); // 120 sticks pass the stack's maximum: they stay apart, at rest
  ASSERT_FALSE(a->removed());
  ASSERT_FALSE(b->removed());
  // Dropped midway between the two. 60 + 30 = 90 fits in one stack, so it can join either of them.
  ObjectPtr c = engine().entities.add_entity({0.3, 0.5, 0}, kItemEntityName, "default:stick 30");
  c->set_velocity({});
  server.step(2);
  int objects = 0, sticks = 0;
  for (const ObjectPtr& o : engine().objects.all())
    if (Entity* e = entity_of(o); e && e->type_name() == kItemEntityName) {
      ++objects;
      sticks += item_entity::get_item(*e).count();
    }
  EXPECT_EQ(objects, 2);
  // The total stays 60 + 60 + 30, whichever stack took the new one: merging must neither lose nor
  // duplicate sticks.
  EXPECT_EQ(sticks, 150);
}
