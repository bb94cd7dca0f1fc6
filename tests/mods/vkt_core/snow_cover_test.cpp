/*
 * Checks how snow lying on soil switches the soil between its clear and snowed forms, and when top
 * snow can be placed or stacked. The tests set nodes around `ground` and `above`, act through the
 * world or an item's own callback, and read the node names back. No test here steps the server, so
 * the soil has to change within the call that sets, removes or floods the cover.
 */
#include "core_fixture.h"

using namespace vk;

namespace {

class SnowCover : public test::CoreTest {
protected:
  const Pos ground{0, 0, 0}, above{0, 1, 0};
  // Calls the item's `on_place` directly and returns what would stay in the hand; no inventory is
  // read or written.
  ItemStack place(const std::string& item, const PointedThing& pt, ObjectRef* placer, int count = 1) {
    return def(item).on_place(ItemStack(item, count), placer, pt);
  }
};

} // namespace

TEST_F(SnowCover, CoverArrivingAndLeavingSwitchesTheSoil) {
  const std::pair<const char*, const char*> soils[] = {
      {"vkt_core:dirt_with_grass", "vkt_core:dirt_with_grass_snow"},
      {"vkt_core:mycelium", "vkt_core:mycelium_snow"},
      {"vkt_core:podzol", "vkt_core:podzol_snow"}};
  for (const auto& [clear, snowed] : soils) {
    for (const char* cover : {"vkt_core:snow", "vkt_core:snowblock"}) {
      SCOPED_TRACE(std::string(clear) + " under " + cover);
      set(ground, clear);
      set(above, cover);
      EXPECT_EQ(name_at(ground), snowed);
      world().remove_node(above);
      // The clear form has to come back here, as the next cover is tried on the same two cells.
      EXPECT_EQ(name_at(ground), clear);
    }
  }
}

TEST_F(SnowCover, SoilPlacedUnderSnowIsSnowedAtOnceAndSnowOnSnowKeepsIt) {
  set(above, "vkt_core:snow");
  set(ground, "vkt_core:dirt_with_grass");
  EXPECT_EQ(name_at(ground), "vkt_core:dirt_with_grass_snow");
  // Snow replaced by snow leaves the soil snowed.
  set(above, "vkt_core:snow_3");
  EXPECT_EQ(name_at(ground), "vkt_core:dirt_with_grass_snow");
  // A node without a clear form below a vanishing cover stays as it is.
  set(ground, "vkt_core:stone");
  world().remove_node(above);
  EXPECT_EQ(name_at(ground), "vkt_core:stone");
}

TEST_F(SnowCover, FloodingTopSnowClearsTheSoil) {
  set(ground, "vkt_core:dirt_with_grass");
  set(above, "vkt_core:snow");
  ASSERT_EQ(name_at(ground), "vkt_core:dirt_with_grass_snow");
  // The callback is called by hand with no real liquid flow, so the clearing seen below comes from
  // `on_flood` itself.
  EXPECT_FALSE(def("vkt_core:snow").on_flood(above, world().get_node(above), Node{"vkt_core:water_flowing"}));
  EXPECT_EQ(name_at(ground), "vkt_core:dirt_with_grass");
}

TEST_F(SnowCover, GrassTurnsDryInTheNetherAndNextToDryGrass) {
  set({1, 1, 1}, "vkt_core:dirt_with_dry_grass_snow");
  set(ground, "vkt_core:dirt_with_grass");
  // The dry grass at {1, 1, 1} touches `ground` only by a corner and is in its snowed form, yet it
  // still counts as a neighbour.
  EXPECT_EQ(name_at(ground), "vkt_core:dirt_with_dry_grass");
  set({5, 0, 0}, "vkt_core:dirt_with_grass");
  // Four nodes away from that dry grass, the new soil keeps its colour.
  EXPECT_EQ(name_at({5, 0, 0}), "vkt_core:dirt_with_grass");

  const Pos nether{0, -29000, 0};
  // Far from the cells used above, the area is loaded first, with a margin for the neighbours that
  // the soil looks at and the snow on top.
  world().emerge_area(nether - Pos{1, 1, 1}, nether + Pos{1, 2, 1});
  set(nether + Pos{0, 1, 0}, "vkt_core:snow");
  set(nether, "vkt_core:dirt_with_grass");
  // Both changes apply together: the Nether makes the grass dry and the snow above makes it
  // snowed.
  EXPECT_EQ(name_at(nether), "vkt_core:dirt_with_dry_grass_snow");
}

TEST_F(SnowCover, TopSnowStacksToItsLevels) {
  Player& p = join();
  set(ground, "vkt_core:stone");
  set(above, "vkt_core:snow_3");
  const PointedThing at_snow = PointedThing::node(above, above + Pos{0, 1, 0});
  // Level 3 plus level 1 gives level 4, and one of the five items is used.
  ItemStack left = place("vkt_core:snow", at_snow, &p, 5);
  EXPECT_EQ(name_at(above), "vkt_core:snow_4");
  EXPECT_EQ(left.to_string(), "vkt_core:snow 4");

  set(above, "vkt_core:snow_6");
  // An item adds its own level: 6 + 5 would be 11, which is capped at 8, for one of the two items.
  left = place("vkt_core:snow_5", at_snow, &p, 2);
  EXPECT_EQ(name_at(above), "vkt_core:snow_8");
  EXPECT_EQ(left.to_string(), "vkt_core:snow_5");
  // Onto level 8 it stays 8 and still uses an item; the last item leaves the hand empty.
  left = place("vkt_core:snow", at_snow, &p, 1);
  EXPECT_EQ(name_at(above), "vkt_core:snow_8");
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(left.name(), "");
}

TEST_F(SnowCover, PlainPlacementNeedsASolidNodeBelow) {
  Player& p = join();
  set(ground, "vkt_core:grass_path");
  const PointedThing on_path = PointedThing::node(ground, above);
  // The path node is refused as support, so the item comes back and the cell stays air; glass is
  // accepted below.
  EXPECT_EQ(place("vkt_core:snow", on_path, &p).to_string(), "vkt_core:snow");
  EXPECT_EQ(name_at(above), "air");

  set(ground, "vkt_core:glass");
  EXPECT_TRUE(place("vkt_core:snow", on_path, &p).empty());
  EXPECT_EQ(name_at(above), "vkt_core:snow");

  // Pointing at nothing, or over a node no module defines, places nothing.
  EXPECT_EQ(place("vkt_core:snow", PointedThing::nothing(), &p).count(), 1);
  VoxelBuffer cell = world().read_area({3, 0, 0}, {3, 0, 0});
  // Writing the content id straight into the buffer puts a name into the map that has no
  // definition, so placement has to cope with a missing one.
  cell.content[0] = ts.api().items().content_id_for_stored("gone:block");
  world().write_area(cell);
  ASSERT_EQ(name_at({3, 0, 0}), "gone:block");
  EXPECT_EQ(place("vkt_core:snow", PointedThing::node({3, 0, 0}, {3, 1, 0}), &p).count(), 1);
  EXPECT_EQ(name_at({3, 1, 0}), "air");
}
