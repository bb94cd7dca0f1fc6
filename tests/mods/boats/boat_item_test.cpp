/*
 * Checks the boat as an item: its definition, entity type, recipe and burn time, then what placing
 * it does on water and on stone. Placing is judged by the item the command reports back and by the
 * list of objects, in which the joined player counts as one. A boat that was really set therefore
 * makes two.
 */
#include "boats_fixture.h"

#include "engine/content/registry.h"
#include "engine/core/string_warnings.h"

namespace vk::test {
namespace {

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
TEST_F(BoatWorld, TheItemTheEntityTheRecipeAndTheFuel) {
  const ItemDef& item = s->def("boats:boat");
  EXPECT_EQ(item.type, ItemType::craft);
  EXPECT_EQ(item.description, "Boat");
  EXPECT_EQ(item.inventory_image, "boats_inventory.png");
  EXPECT_EQ(item.wield_image, "boats_wield.png");
  EXPECT_EQ(item.wield_scale, (Vec3d{2, 2, 1}));
  EXPECT_TRUE(item.liquids_pointable);
  EXPECT_EQ(item.group("flammable"), 2);
  EXPECT_EQ(s->cmd("fuel boats:boat")["time"], 20);

  const EntityDef* type = s->engine().entities.find_type("boats:boat");
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->initial_properties.physical);
  EXPECT_EQ(type->initial_properties.collisionbox, (Box{-0.5, -0.35, -0.5, 0.5, 0.3, 0.5}));
  EXPECT_EQ(type->initial_properties.mesh, "boats_boat.obj");
  EXPECT_EQ(entity(boat()).armor_groups(), (std::map<std::string, int>{{"immortal", 1}}));

  join("alice");
  // The whole grid is emptied first, so that only the five planks below can match the recipe.
  for (int slot = 1; slot <= 9; ++slot) s->cmd("setstack alice craft " + std::to_string(slot));
  for (int slot : {4, 6, 7, 8, 9}) s->cmd("setstack alice craft " + std::to_string(slot) + " default:wood");
  EXPECT_EQ(s->cmd("craft alice")["crafted"], 1);
  // One boat was crafted and one was in her list since joining.
  EXPECT_EQ(main_count("alice", "boats:boat"), 2);
}
VK_GCC_STRING_FALSE_POSITIVES_ON

TEST_F(BoatWorld, PlacingOnWaterSetsItAfloatFacingTheLook) {
  join("alice");
  s->cmd("look alice 0.7 0.8");
  Json r = s->cmd("place alice 0,0,0 +y");
  ASSERT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["item"], "");
  Json objects = s->cmd("objects")["objects"];
  ASSERT_EQ(objects.size(), 2u); // the player and the boat
  // The player joined before the boat was placed and is listed first.
  const Json& b = objects[1];
  EXPECT_EQ(b["name"], "boats:boat");
  ObjectPtr placed = s->engine().entities.get(b["id"]);
  // Half a node above the centre of the water node pointed at, which is its surface and not the
  // centre of the cell above.
  EXPECT_EQ(placed->pos(), (Vec3d{0, 0.5, 0}));
  EXPECT_DOUBLE_EQ(placed->yaw(), 0.7);
}

TEST_F(BoatWorld, OffWaterNothingHappensAndCreativePlayersKeepTheItem) {
  join("alice");
  // Only this one node turns to stone; its neighbour at (0, 0, 1) is still water and takes the
  // boat below.
  s->engine().world.set_node({0, 0, 0}, Node{"default:stone", 0, 0});
  EXPECT_EQ(s->cmd("place alice 0,0,0 +y")["item"], "boats:boat");
  EXPECT_EQ(s->cmd("objects")["objects"].size(), 1u);

  s->cmd("privs alice +creative");
  // The item stays in hand although a boat was set, as the object count shows.
  EXPECT_EQ(s->cmd("place alice 0,0,1 +y")["item"], "boats:boat");
  EXPECT_EQ(s->cmd("objects")["objects"].size(), 2u);
}

} // namespace
} // namespace vk::test
