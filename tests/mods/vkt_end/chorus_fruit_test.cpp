// The chorus fruit: eating through the game's routine, the random teleport
// onto safe ground, and the cases where it finds none.
#include <cmath>

#include "end_fixture.h"
#include "engine/craft/craft_registry.h"

using namespace vk;

namespace {

// A stone floor at y -1 under the whole reach of a player at the origin,
// with `cover` on every cell right above it.
void floor_with(test::EndTest& t, const std::string& cover) {
  // Nineteen by nineteen cells, one more on each side than the 8 nodes a teleport may cover along
  // x or z, so the landing cell always has floor that the test knows.
  for (int x = -9; x <= 9; ++x)
    for (int z = -9; z <= 9; ++z) {
      t.set({x, -1, z}, "vkt_core:stone");
      t.set({x, 0, z}, cover);
    }
}

class ChorusFruit : public test::EndTest {
protected:
  using test::EndTest::EndTest;
  // Eats while pointing at nothing, so no node can take the click. The returned stack is what is
  // left of it.
  ItemStack eat(int count = 3) {
    return end().eat_chorus_fruit(ItemStack(kChorusFruit, count), player.get(),
                                  PointedThing::nothing());
  }
};

class CreativeChorusFruit : public ChorusFruit {
protected:
  // Passes creative mode as a setting through the inherited constructor, so it is in force from
  // the start of the server.
  CreativeChorusFruit() : ChorusFruit({{"creative_mode", "true"}}) {}
};

} // namespace

TEST_F(ChorusFruit, EatingTeleportsOntoSafeGround) {
  floor_with(*this, "air");
  // Starts off the grid on purpose. Merely adding a whole offset to 0.4 would leave a fraction,
  // which the last check would catch.
  player->set_pos({0.4, 0, -0.2});
  EXPECT_EQ(eat().count(), 2);
  const Vec3d p = player->pos();
  // The floor nodes are centred on y -1, so their top face lies at -0.5, where the feet should be.
  EXPECT_DOUBLE_EQ(p.y, -0.5);
  EXPECT_LE(std::abs(p.x), 8);
  EXPECT_LE(std::abs(p.z), 8);
  EXPECT_EQ(p.x, std::round(p.x));
}

TEST_F(ChorusFruit, NoSafeSpotLeavesThePlayerWhereTheyAre) {
  floor_with(*this, "vkt_core:lava_source");
  player->set_pos({0, 3, 0});
  EXPECT_EQ(eat().count(), 2) << "the fruit is eaten all the same";
  EXPECT_EQ(player->pos(), (Vec3d{0, 3, 0}));
  // Asks the teleport directly, since the count returned by eating is the same whether or not a
  // spot was found.
  EXPECT_FALSE(end().random_teleport(*player));
}

TEST_F(ChorusFruit, WaterAboveTheGroundIsNoSpotEither) {
  floor_with(*this, "vkt_core:water_source");
  player->set_pos({0, 3, 0});
  EXPECT_FALSE(end().random_teleport(*player));
  EXPECT_EQ(player->pos(), (Vec3d{0, 3, 0}));
}

TEST_F(ChorusFruit, TheVoidAndUnloadedCellsGiveNoGround) {
  floor_with(*this, "air");
  // Replaces the air cover just laid with void nodes, leaving the stone below them in place.
  for (int x = -9; x <= 9; ++x)
    for (int z = -9; z <= 9; ++z) set({x, 0, z}, "vkt_core:void");
  player->set_pos({0, 3, 0});
  EXPECT_FALSE(end().random_teleport(*player));
  player->set_pos({0, 60, 0}); // nothing around is loaded
  EXPECT_FALSE(end().random_teleport(*player));
}

TEST_F(ChorusFruit, WithoutAPlayerNothingHappens) {
  // The single fruit comes back uneaten when the player is null.
  const ItemStack s = end().eat_chorus_fruit(ItemStack(kChorusFruit), nullptr, PointedThing::nothing());
  EXPECT_EQ(s.count(), 1);
}

TEST_F(ChorusFruit, ARightClickableNodeTakesTheClick) {
  set({0, 0, 1}, "stand_in:chest");
  const ItemStack s =
      end().eat_chorus_fruit(ItemStack(kChorusFruit), player.get(), PointedThing::node({0, 0, 1}, {0, 0, 0}));
  // The click went to the chest, so the fruit is not eaten.
  EXPECT_EQ(s.count(), 1);
  EXPECT_EQ(test::g_chest_clicks, 1);
}

TEST_F(ChorusFruit, DefinitionAndCooking) {
  const ItemDef& fruit = def(kChorusFruit);
  EXPECT_EQ(fruit.field<double>("_vkt_saturation", 0), 2.4);
  EXPECT_EQ(fruit.group("can_eat_when_full"), 1);
  EXPECT_TRUE(fruit.on_place);
  EXPECT_TRUE(fruit.on_secondary_use);
  const CraftResult cooked = ts.api().crafts().cook(ItemStack(kChorusFruit));
  EXPECT_EQ(cooked.item.name(), "vkt_end:chorus_fruit_popped");
  EXPECT_EQ(cooked.time, 10);
}

TEST_F(CreativeChorusFruit, TeleportsEvenThoughTheFruitIsKept) {
  floor_with(*this, "air");
  player->set_pos({0, 0, 0});
  eat();
  // Only the height is checked, as the stand starts at 0 and a landing on the floor puts it at
  // -0.5.
  EXPECT_DOUBLE_EQ(player->pos().y, -0.5);
}
