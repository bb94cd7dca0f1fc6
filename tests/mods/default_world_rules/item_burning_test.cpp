#include <gtest/gtest.h>

#include "engine/objects/item_entity.h"
#include "world_rules_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class ItemBurning : public WorldRulesTest {
protected:
  ItemBurning() { engine().players.get("watcher")->set_pos({3, 1, 0}); }
  // Drops `item` into the cell `cell` standing on stone.
  ObjectPtr drop_into(Pos cell, const std::string& node, const std::string& item) {
    set(cell, node);
    set({cell.x, cell.y - 1, cell.z}, "default:stone");
    return engine().entities.add_entity(to_real(cell), kItemEntityName, item);
  }
  int events(const std::string& kind, const std::string& key, const std::string& value) {
    int n = 0;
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
  server.events.clear();
  server.step(0.3);
  EXPECT_TRUE(stick->removed());
  EXPECT_EQ(events("sound", "name", "default_item_smoke"), 1);
  ASSERT_EQ(events("particlespawner", "texture", "default_item_smoke.png"), 1);
  for (const auto& e : server.events)
    if (e.value("event", "") == "particlespawner") {
      EXPECT_EQ(e["amount"], 3);
      EXPECT_EQ(e["minpos"], Json::array({-0.1, 0.1 + e["maxpos"][1].get<double>() - 0.2, -0.1}));
    }
}

TEST_F(ItemBurning, ANonFlammableItemNeverBurns) {
  ObjectPtr stone = drop_into({0, 0, 0}, "default:lava_source", "default:stone");
  ASSERT_TRUE(stone);
  EXPECT_TRUE(entity_of(stone)->field("flammable").is_null());
  server.step(35);
  EXPECT_FALSE(stone->removed());
}

TEST_F(ItemBurning, ItemsOnAnIgniterBurnWithTwoChancesInThree) {
  std::vector<ObjectPtr> sticks;
  for (int x = -14; x < 30; x += 3)
    for (int z = -14; z < 30; z += 6) sticks.push_back(drop_into({x, 0, z}, "test:fire", "default:stick"));
  server.step(10.2);
  int burnt = 0;
  for (const auto& s : sticks) burnt += s->removed();
  int n = int(sticks.size()); // 120 sticks, about 80 burn
  EXPECT_GT(burnt, n / 2);
  EXPECT_LT(burnt, n * 5 / 6);
  // Items on plain ground never burn.
  ObjectPtr safe = drop_into({0, 10, 0}, "air", "default:stick");
  server.step(25);
  EXPECT_FALSE(safe->removed());
}
