// The place operations work for nobody and for objects that are no player.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/item_entity.h"
#include "mods/vkt_util/vkt_util_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

class PlacementWithoutPlayer : public ::testing::Test {
protected:
  PlacementWithoutPlayer()
      : s(test::TestServerOptions{.modules = std::vector<std::string>{"vkt_util"},
                                  .settings = {{"mg_name", "singlenode"}}}),
        world(s.engine().world) {
    for (const char* name : {"t:stone", "t:pillar", "t:plant"}) {
      ItemDef d;
      d.name = name;
      d.type = ItemType::node;
      s.engine().items.register_node(d);
    }
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    world.set_node({0, 0, 0}, Node{"t:stone"});
    util = s.engine().modules.table<VktUtil>("vkt_util");
  }

  test::TestServer s;
  World& world;
  VktUtil* util = nullptr;
};

TEST_F(PlacementWithoutPlayer, PillarsLieAlongTheClickedFaceAndUseAnItem) {
  ASSERT_NE(util, nullptr);
  ObjectPtr item = add_item(s.engine().entities, {0, 3, 0}, ItemStack("t:stone"));
  ASSERT_TRUE(item);
  for (ObjectRef* placer : {static_cast<ObjectRef*>(nullptr), item.get()}) {
    world.set_node({1, 0, 0}, Node{"air"});
    ItemStack left = util->rotate_axis(ItemStack("t:pillar", 3), placer, PointedThing::node({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(left.count(), 2);
    EXPECT_EQ(world.get_node({1, 0, 0}).name, "t:pillar");
    EXPECT_EQ(world.get_node({1, 0, 0}).param2, 12);
  }
}

TEST_F(PlacementWithoutPlayer, PlantsArePlacedWhereTheConditionAllows) {
  ASSERT_NE(util, nullptr);
  auto place = util->generate_on_place_plant_function([](const Pos&, const Node& pointed, const ItemStack&) {
    return std::pair{pointed.name == "t:stone", std::optional<uint8_t>(5)};
  });
  ItemStack left = place(ItemStack("t:plant", 2), nullptr, PointedThing::node({0, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(world.get_node({0, 1, 0}).name, "t:plant");
  EXPECT_EQ(world.get_node({0, 1, 0}).param2, 5);
}

} // namespace
} // namespace vk
