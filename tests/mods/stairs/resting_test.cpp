// Dropped items come to rest on the boxes of stairs and slabs as they are
// turned.
#include <gtest/gtest.h>

#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "stairs_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class Resting : public StairsTest {
protected:
  Resting() { start(); }
  // Where an item dropped without a push at `from` comes to rest.
  Vec3d rest_of_item_dropped_at(Vec3d from) {
    ObjectPtr item = add_item(engine().entities, from, ItemStack("default:stone"));
    EXPECT_TRUE(item);
    if (!item) return {};
    item->set_velocity({});
    server.step(3.0);
    const Vec3d at = item->pos();
    engine().entities.remove(item.get());
    return at;
  }
};

} // namespace

TEST_F(Resting, ItemsRestOnTopOfAnUpsideDownSlabAndOnATurnedStairsStepOnly) {
  world().set_node({0, 0, 0}, Node{"stairs:slab_stone", 0, 20}); // upside down: the upper half
  EXPECT_NEAR(rest_of_item_dropped_at({0, 3, 0}).y, 0.5 + 0.3, 1e-9) << "the box's bottom at y + 0.5";
  world().set_node({0, 0, 0}, Node{"stairs:slab_stone", 0, 0});
  EXPECT_NEAR(rest_of_item_dropped_at({0, 3, 0}).y, 0.3, 1e-9);

  // Facing 1: the step stands on the +x half.
  world().set_node({0, 0, 0}, Node{"stairs:stair_stone", 0, 1});
  EXPECT_NEAR(rest_of_item_dropped_at({0.3, 3, 0}).y, 0.8, 1e-9) << "on the step";
  EXPECT_NEAR(rest_of_item_dropped_at({-0.3, 3, 0}).y, 0.3, 1e-9) << "on the lower half";
  // Upside down and turned to -x: the lower half is the one left empty.
  world().set_node({0, 0, 0}, Node{"stairs:stair_stone", 0, 21});
  EXPECT_NEAR(rest_of_item_dropped_at({0.3, 3, 0}).y, 0.8, 1e-9) << "on the full upper half";
}

TEST_F(Resting, AnItemPutPartlyIntoASlabStandsOnIt) {
  world().set_node({0, 0, 0}, Node{"stairs:slab_stone", 0, 0});
  world().set_node({0, -1, 0}, Node{"air"});
  // The item's box reaches 0.1 into the slab, over a hole below it.
  EXPECT_NEAR(rest_of_item_dropped_at({0, 0.2, 0}).y, 0.3, 1e-9);
}
