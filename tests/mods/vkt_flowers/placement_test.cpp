/*
 * Tries planting through the player's place action and reads the result from three places: the
 * stack left in hand, the node in the target cell and, for coloured plants, its param2. One table
 * crosses floors and light with plants that follow the flower rule or the grass rule. The other
 * tests cover which cells a tall plant takes and the refusals that must change neither world nor
 * stack. The clock stands still at noon, so light differs between sites only through what is built
 * around them.
 */
#include "flowers_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// The value is printed as a number in failure messages, so sky reads as 0 and noon14 as 4.
enum class Light { sky, dark, lamp7, lamp8, noon14 };

class Placement : public FlowersTest {
protected:
  // A floor at `floor` with two free cells above it, lit as asked: open sky;
  // walled in and roofed (dark); walled in with a lamp in the wall giving 7
  // or 8 at both times; roofed but open on one side to a sunlit column
  // (14 at noon only).
  void site(Pos floor, const std::string& floor_name, Light light) {
    set(floor, floor_name);
    if (light == Light::sky) return;
    // The two corners bound a ring two cells high around the plant's column. The loop skips the
    // column itself, so both halves of a tall plant have room.
    const Pos a = floor + Pos{-1, 1, -1}, b = floor + Pos{1, 2, 1};
    for (int y = a.y; y <= b.y; ++y)
      for (int z = a.z; z <= b.z; ++z)
        for (int x = a.x; x <= b.x; ++x)
          if (x != floor.x || z != floor.z) set({x, y, z}, "vkt_core:stone");
    fill(floor + Pos{-1, 3, -1}, floor + Pos{1, 3, 1}, "vkt_core:stone");
    // Light loses one level per cell, so the lamp of strength 8 gives 7 in the plant's lower cell,
    // and the one of 9 gives 8. The lamp takes the place of a wall stone at that height.
    if (light == Light::lamp7) set(floor + Pos{1, 1, 0}, "stand_in:lamp8");
    if (light == Light::lamp8) set(floor + Pos{1, 1, 0}, "stand_in:lamp9");
    // Opens the wall column and the roof above it, so daylight falls straight down beside the
    // plant and loses one level on the way in.
    if (light == Light::noon14) {
      fill(floor + Pos{1, 1, 0}, floor + Pos{1, 3, 0}, "air");
    }
  }
};

TEST_F(Placement, FloorsAndLightsDecideEveryPlant) {
  struct Row {
    const char* floor;
    Light light;
    bool flower_ok, grass_ok;
    uint8_t colour;
  };
  // The two flags are what flowers and grass-like plants should do there; colour is the param2 a
  // grass-like plant should take from that floor. The last four rows keep the floor fixed and vary
  // the light around the limit: 7 refuses, 8 accepts.
  const std::vector<Row> rows = {
      {"vkt_core:dirt", Light::sky, true, true, 0},
      {"vkt_core:dirt_with_grass", Light::sky, true, true, 0},
      {"vkt_core:dirt_with_dry_grass", Light::sky, true, true, 1},
      {"vkt_core:dirt_with_dry_grass_snow", Light::sky, true, true, 1},
      {"vkt_core:coarse_dirt", Light::sky, false, true, 0},
      {"vkt_core:podzol", Light::sky, false, true, 0},
      {"vkt_core:podzol_snow", Light::sky, false, true, 0},
      {"default:dirt_with_grass", Light::sky, false, false, 0},
      {"default:dirt", Light::sky, false, false, 0},
      {"vkt_core:stone", Light::sky, false, false, 0},
      {"vkt_core:dirt_with_dry_grass", Light::dark, false, false, 1},
      {"vkt_core:dirt_with_dry_grass", Light::lamp7, false, false, 1},
      {"vkt_core:dirt_with_dry_grass", Light::lamp8, true, true, 1},
      {"vkt_core:dirt_with_dry_grass", Light::noon14, true, true, 1},
  };
  const std::vector<std::pair<const char*, bool>> plants = {
      {"vkt_flowers:poppy", false},      {"vkt_flowers:tallgrass", true}, {"vkt_flowers:fern", true},
      {"vkt_flowers:peony", false},      {"vkt_flowers:double_grass", true},
  };
  int site_index = 0;
  for (const Row& r : rows) {
    for (const auto& [plant, grass_like] : plants) {
      const int i = site_index++;
      // Fourteen rows times five plants need 70 sites, laid out eleven to a line and five cells
      // apart. Site 12, for example, lands at x = -23, z = -23. The boxes are three cells wide, so
      // two free cells remain between them and the whole grid stays inside the loaded area.
      const Pos floor{-28 + (i % 11) * 5, 0, -28 + (i / 11) * 5}, cell = floor + kUp;
      site(floor, r.floor, r.light);
      const std::string what = std::string(plant) + " on " + r.floor + " light " + std::to_string(int(r.light));
      if (r.light == Light::lamp7) {
        // Equal values at midnight and noon show that only the lamp lights the cell and no
        // daylight leaks in.
        ASSERT_EQ(world().get_light(cell, 0.0), 7) << what;
        ASSERT_EQ(world().get_light(cell, 0.5), 7) << what;
      }
      if (r.light == Light::noon14) {
        ASSERT_EQ(world().get_light(cell, 0.5), 14) << what;
        // The cell is bright at noon but below 8 at midnight, and the row still expects success: a
        // dark night does not forbid planting.
        ASSERT_LT(world().get_light(cell, 0.0).value_or(0), 8) << what;
      }
      const bool ok = grass_like ? r.grass_ok : r.flower_ok;
      const ItemStack left = place(std::string(plant) + " 5", floor);
      EXPECT_EQ(left.count(), ok ? 4 : 5) << what;
      EXPECT_EQ(at(cell), ok ? plant : "air") << what;
      if (!ok) continue;
      // Flowers stay at 0 even on dry grass, where a grass-like plant gets 1.
      const uint8_t colour = grass_like ? r.colour : 0;
      EXPECT_EQ(param2_at(cell), colour) << what;
      // Both halves must carry the same colour, or a tall plant would change tint halfway up.
      if (ts.def(plant).group("double_plant") == 1) {
        EXPECT_EQ(at(cell + kUp), std::string(plant) + "_top") << what;
        EXPECT_EQ(param2_at(cell + kUp), colour) << what;
      }
    }
  }
}

TEST_F(Placement, TwoNodePlantsTakeTheClickedCellOrTheOneInFront) {
  set({0, 0, 0}, "vkt_core:dirt");
  EXPECT_EQ(place("vkt_flowers:lilac 2", {0, 0, 0}).count(), 1);
  EXPECT_EQ(at({0, 1, 0}), "vkt_flowers:lilac");
  EXPECT_EQ(at({0, 2, 0}), "vkt_flowers:lilac_top");
  // Clicking buildable tall grass puts the bottom into the grass's cell.
  set({3, 0, 0}, "vkt_core:dirt_with_grass");
  set({3, 1, 0}, "vkt_flowers:tallgrass");
  // The clicked grass itself gives way, so the lower half goes to y = 1 and the upper to y = 2,
  // not one cell higher.
  EXPECT_EQ(place("vkt_flowers:double_fern 2", {3, 1, 0}).count(), 1);
  EXPECT_EQ(at({3, 1, 0}), "vkt_flowers:double_fern");
  EXPECT_EQ(at({3, 2, 0}), "vkt_flowers:double_fern_top");
  // A solid node in the top cell refuses the plant.
  set({6, 0, 0}, "vkt_core:dirt");
  set({6, 2, 0}, "vkt_core:stone");
  // The lower cell is free, so this fails if the halves are placed one by one without checking the
  // top first.
  EXPECT_EQ(place("vkt_flowers:sunflower 2", {6, 0, 0}).count(), 2);
  EXPECT_EQ(at({6, 1, 0}), "air");
  // A node that takes a right-click goes first unless the player sneaks.
  set({9, 0, 0}, "stand_in:chest");
  // The chest's handler takes one item, so 3 becomes 2 just as after planting. The air above the
  // chest is what tells the two apart.
  EXPECT_EQ(place("vkt_flowers:peony 3", {9, 0, 0}).count(), 2);
  EXPECT_EQ(place("vkt_flowers:poppy 3", {9, 0, 0}).count(), 2);
  EXPECT_EQ(at({9, 1, 0}), "air");
}

TEST_F(Placement, HostilePlacementLeavesWorldAndStackAlone) {
  const std::vector<std::string> plants = {"vkt_flowers:poppy", "vkt_flowers:tallgrass", "vkt_flowers:peony",
                                           "vkt_flowers:double_grass"};
  for (const std::string& plant : plants) {
    const bool tall = ts.def(plant).group("double_plant") == 1;
    // Protected cells: the plant's cell, and the top cell of a tall one.
    std::vector<Pos> cells{{0, 1, 0}};
    if (tall) cells.push_back({0, 2, 0});
    // Protects one cell at a time. For a tall plant the second round leaves the lower cell open,
    // so a check of that cell alone would let the plant through.
    for (const Pos& cell : cells) {
      set({0, 0, 0}, "vkt_core:dirt");
      violations.clear();
      protect({cell});
      EXPECT_EQ(place(plant + " 3", {0, 0, 0}).count(), 3) << plant;
      EXPECT_EQ(at({0, 1, 0}), "air") << plant;
      EXPECT_EQ(at({0, 2, 0}), "air") << plant;
      // Just the protected cell is reported, and only once, although a tall plant needs two cells.
      EXPECT_EQ(violations, std::vector<Pos>{cell}) << plant;
    }
    // Lifts the protection, so that the refusals below have another cause.
    protect({});
    // A floor that is not loaded: the lowest loaded layer holds buildable grass.
    const Pos edge{4, -32, 4};
    // Clicking the grass makes its own cell the target, and the floor to judge is then the
    // unloaded cell below it.
    ASSERT_FALSE(world().get_node_or_nothing(edge - kUp).has_value());
    set(edge, "vkt_flowers:tallgrass");
    EXPECT_EQ(place(plant + " 3", edge).count(), 3) << plant;
    EXPECT_EQ(at(edge), "vkt_flowers:tallgrass") << plant;
    // A floor whose node an old world keeps but no module registers.
    const Pos gone{8, 0, 8};
    // Obtains an id for a name that has no definition and writes it through a one-cell buffer.
    // Planting must cope with a floor whose groups cannot be looked up in a registered definition.
    content_t c = items().content_id_for_stored("gone:grass");
    VoxelBuffer v = world().read_area(gone, gone);
    v.content[v.area.index(gone)] = c;
    world().write_area(v);
    EXPECT_EQ(place(plant + " 3", gone).count(), 3) << plant;
    EXPECT_EQ(at(gone + kUp), "air") << plant;
    // A pointed thing that is no node.
    player->set_wielded_item(*parse_item_string(plant + " 3"));
    // Calls the item's handler directly with an empty pointed thing, which must hand the stack
    // back whole.
    EXPECT_EQ(ts.def(plant).on_place(*parse_item_string(plant + " 3"), player.get(), PointedThing{}).count(), 3);
  }
}

class CreativePlacement : public CreativeFlowersTest {};

TEST_F(CreativePlacement, PlantsKeepTheStackInCreative) {
  for (const char* plant : {"vkt_flowers:poppy", "vkt_flowers:fern", "vkt_flowers:rose_bush"}) {
    // The same floor serves each plant, so both cells are emptied of the previous one first.
    fill({0, 1, 0}, {0, 2, 0}, "air");
    set({0, 0, 0}, "vkt_core:dirt");
    EXPECT_EQ(place(std::string(plant) + " 3", {0, 0, 0}).count(), 3) << plant;
    EXPECT_EQ(at({0, 1, 0}), plant);
  }
}

} // namespace
