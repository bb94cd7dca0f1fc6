// A TNT explosion beside a vessels shelf throws out its vessels and the shelf.
#include <gtest/gtest.h>

#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "mods/tnt/tnt_table.h"
#include "support/test_server.h"

namespace vk::test {
namespace {

TEST(VesselShelfBlast, AnExplosionGivesTheVesselsAndTheShelfBack) {
  // The module list is left out here, although the case needs both the TNT table and the vessels
  // shelf.
  TestServer s({.settings = {{"enable_tnt", "true"}, {"mg_name", "singlenode"}}});
  ASSERT_EQ(s.cmd("emerge -16,-16,-16 15,15,15")["ok"], true);
  World& world = s.engine().world;
  world.set_node({0, 0, 1}, Node{"vessels:shelf", 0, 0});
  InventoryList& list = *world.meta_for_write({0, 0, 1})->inventory().list("vessels");
  // Slots count from 0 and are written straight into the inventory, without a player move. Index 2
  // lies in the first row of eight and index 12 in the second.
  list.set(2, ItemStack("vessels:glass_bottle", 5));
  list.set(12, ItemStack("vessels:steel_bottle", 2));
  s.step(0.1); // the explosion table is built once every module has loaded
  TntTable& tnt = *s.api().modules().table<TntTable>("tnt");
  tnt.boom({0, 0, 0}, tnt.kinds["tnt:tnt"]);
  EXPECT_EQ(world.get_node({0, 0, 1}).name, "air");
  // Counts are summed by name, so it does not matter how a stack is split among item entities.
  // Comparing the whole map also catches lost, doubled or unexpected items.
  std::map<std::string, int> thrown;
  for (const ObjectPtr& o : s.engine().entities.objects_in_radius({0, 0, 0}, 8))
    if (Entity* e = entity_of(o); e && e->type_name() == kItemEntityName) {
      const ItemStack stack = item_entity::get_item(*e);
      thrown[stack.name()] += stack.count();
    }
  EXPECT_EQ(thrown, (std::map<std::string, int>{
                        {"vessels:glass_bottle", 5}, {"vessels:steel_bottle", 2}, {"vessels:shelf", 1}}));
}

} // namespace
} // namespace vk::test
