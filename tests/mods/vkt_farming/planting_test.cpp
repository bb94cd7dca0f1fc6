// Seeds planted on farmland, and hoes that make it.
#include "farming_fixture.h"

using namespace vk;

namespace {

// Clicks seeds and hoes onto nodes through the fixture's place, which returns the stack left in
// the hand, and compares that stack with what became of the map. A refused click must leave both
// unchanged. Seeds look at the cell in front of the pointed face and the farmland below it, while
// hoes change the pointed node and need air above. Protection is simulated by protected_cells, and
// refused attempts collect in violations.
const Pos kSoil{0, 0, 0}, kAbove{0, 1, 0};

// Changes a copy of the current controls and sets it back, so the other keys keep their state.
void sneak(Player& p) {
  PlayerControls c = p.controls();
  c.sneak = true;
  p.set_controls(c);
}

class Planting : public test::FarmingTest {};

class CreativePlanting : public test::FarmingTest {
protected:
  // Creative mode is passed to the fixture's constructor because it is a server setting, not
  // something these tests switch later.
  CreativePlanting() : FarmingTest({{"creative_mode", "true"}}) {}
};

} // namespace

TEST_F(Planting, SeedsPlantOnFarmlandOnly) {
  Player& sam = join();
  set(kSoil, "vkt_farming:soil");
  ItemStack after = place(sam, ItemStack("vkt_farming:wheat_seeds", 5), kSoil, kAbove);
  EXPECT_EQ(after.count(), 4);
  EXPECT_EQ(world().get_node(kAbove), (Node{"vkt_farming:wheat_1", world().get_node(kAbove).param1, 3}));

  // Beside a block: the front cell counts, whatever face was pointed.
  set({2, 0, 0}, "vkt_farming:soil_wet");
  set({1, 1, 0}, "vkt_core:stone");
  // The pointed stone is at x 1 but the cell in front is at x 2, so the farmland that counts is
  // {2, 0, 0}.
  after = place(sam, ItemStack("vkt_farming:beetroot_seeds", 2), {1, 1, 0}, {2, 1, 0});
  EXPECT_EQ(after.count(), 1);
  EXPECT_EQ(name_at({2, 1, 0}), "vkt_farming:beetroot_0");

  struct Refusal {
    const char* ground;
    const char* target;
  };
  const Refusal refusals[] = {
      {"vkt_core:dirt", "air"}, {"default:dirt", "air"}, {"vkt_farming:soil", "stand_in:slab"},
      {"vkt_farming:soil", "vkt_farming:wheat_3"},
  };
  for (const Refusal& r : refusals) {
    set(kSoil, r.ground);
    set(kAbove, r.target);
    const ItemStack seeds("vkt_farming:wheat_seeds", 5);
    // Compares the whole stack, so a refusal that changed its count, wear or metadata would fail
    // too.
    EXPECT_EQ(place(sam, seeds, kSoil, kAbove), seeds) << r.ground << " under " << r.target;
    EXPECT_FALSE(farming->place_seed(seeds, &sam, PointedThing::node(kSoil, kAbove), "vkt_farming:wheat_1"));
    EXPECT_EQ(name_at(kAbove), r.target);
  }
  EXPECT_FALSE(farming->place_seed(ItemStack("vkt_farming:wheat_seeds"), &sam, PointedThing::nothing(),
                                   "vkt_farming:wheat_1"));
}

TEST_F(Planting, SeedsHandTheClickToARightClickableNodeUnlessSneaking) {
  Player& sam = join();
  set(kSoil, "vkt_farming:soil");
  set({1, 1, 0}, "stand_in:chest");
  const ItemStack seeds("vkt_farming:wheat_seeds", 3);
  EXPECT_EQ(place(sam, seeds, {1, 1, 0}, kAbove).name(), "stand_in:opened");
  EXPECT_EQ(name_at(kAbove), "air");
  sneak(sam);
  // The chest is pointed at from the side, and the cell in front lies over kSoil, so sneaking lets
  // one of the three seeds be planted there.
  EXPECT_EQ(place(sam, seeds, {1, 1, 0}, kAbove).count(), 2);
  EXPECT_EQ(name_at(kAbove), "vkt_farming:wheat_1");
}

TEST_F(Planting, ProtectedOrUnregisteredCellsAreLeftAlone) {
  Player& sam = join();
  set(kSoil, "vkt_farming:soil");
  protected_cells.insert(kAbove);
  const ItemStack seeds("vkt_farming:wheat_seeds", 3);
  EXPECT_EQ(place(sam, seeds, kSoil, kAbove), seeds);
  EXPECT_EQ(name_at(kAbove), "air");
  ASSERT_EQ(violations.size(), 1u);
  // The report names the cell that would have received the plant, not the farmland that was
  // clicked.
  EXPECT_EQ(violations[0], (std::pair<Pos, std::string>{kAbove, "sam"}));
  // The hoe asks for the tilled cell.
  set({3, 0, 0}, "vkt_core:dirt");
  protected_cells.insert({3, 0, 0});
  const ItemStack hoe("vkt_farming:hoe_stone");
  EXPECT_EQ(place(sam, hoe, {3, 0, 0}, {3, 1, 0}), hoe);
  EXPECT_EQ(name_at({3, 0, 0}), "vkt_core:dirt");
  // The list still holds the seed's report, so the hoe added exactly one.
  EXPECT_EQ(violations.size(), 2u);
  // A plant name nobody registered, and a cell outside the loaded map.
  protected_cells.clear();
  EXPECT_FALSE(farming->place_seed(seeds, &sam, PointedThing::node(kSoil, kAbove), "nobody:plant"));
  EXPECT_EQ(name_at(kAbove), "air");
  EXPECT_FALSE(farming->place_seed(seeds, &sam, PointedThing::node({0, 999, 0}, {0, 1000, 0}), "vkt_farming:wheat_1"));
  EXPECT_EQ(place(sam, hoe, {0, 999, 0}, {0, 1000, 0}), hoe);
}

TEST_F(CreativePlanting, SeedsAreKeptAndHoesTakeNoWear) {
  Player& sam = join();
  set(kSoil, "vkt_farming:soil");
  EXPECT_EQ(place(sam, ItemStack("vkt_farming:wheat_seeds", 5), kSoil, kAbove).count(), 5);
  EXPECT_EQ(name_at(kAbove), "vkt_farming:wheat_1");
  set({2, 0, 0}, "vkt_core:dirt");
  EXPECT_EQ(place(sam, ItemStack("vkt_farming:hoe_wood"), {2, 0, 0}, {2, 1, 0}).wear(), 0);
  EXPECT_EQ(name_at({2, 0, 0}), "vkt_farming:soil");
}

TEST_F(Planting, HoesTillCultivatableBlocksUnderAir) {
  Player& sam = join();
  struct Case {
    const char* ground;
    const char* above;
    const char* after;
  };
  const Case cases[] = {
      {"vkt_core:dirt", "air", "vkt_farming:soil"},
      {"vkt_core:dirt_with_grass", "air", "vkt_farming:soil"},
      {"vkt_core:grass_path", "air", "vkt_farming:soil"},
      {"vkt_core:coarse_dirt", "air", "vkt_core:dirt"},
      {"vkt_core:dirt", "vkt_farming:wheat_1", "vkt_core:dirt"}, // something above
      {"default:dirt", "air", "default:dirt"},                   // base family: no cultivatable group
      {"vkt_core:stone", "air", "vkt_core:stone"},
  };
  for (const Case& c : cases) {
    set(kSoil, c.ground, 2);
    set(kAbove, c.above);
    const ItemStack hoe("vkt_farming:hoe_iron");
    const ItemStack after = place(sam, hoe, kSoil, kAbove);
    EXPECT_EQ(name_at(kSoil), c.after) << c.ground;
    // An unchanged block means the hoe did nothing, and then it must not wear either.
    const bool changed = std::string(c.after) != c.ground;
    // One use costs 65535 divided by the number of uses, rounded down: 261 for the iron hoe's 251.
    // Each case starts with a new hoe, so nothing adds up.
    EXPECT_EQ(after.wear(), changed ? 65535 / 251 : 0) << c.ground;
    if (std::string(c.after) == "vkt_farming:soil") {
      // Fresh farmland starts dry, with the wetness stored as text in the node's metadata.
      EXPECT_EQ(meta(kSoil, "wet"), "0");
      EXPECT_EQ(world().get_node(kSoil).param2, 2);
    }
  }
}

TEST_F(Planting, TheWoodHoeBreaksOnItsSixtyFirstUse) {
  Player& sam = join();
  ItemStack hoe("vkt_farming:hoe_wood");
  for (int use = 1; use <= 61; ++use) {
    set(kSoil, "vkt_core:dirt");
    // The returned hoe is used again so that its wear adds up. With 60 uses at 1092 each it stands
    // at 65520, just below the limit of 65535, and the next use goes past it.
    hoe = place(sam, hoe, kSoil, kAbove);
    EXPECT_EQ(hoe.empty(), use == 61) << use;
  }
}

TEST_F(Planting, HoesRightClickUnlessSneaking) {
  Player& sam = join();
  set(kSoil, "stand_in:chest");
  EXPECT_EQ(place(sam, ItemStack("vkt_farming:hoe_gold"), kSoil, kAbove).name(), "stand_in:opened");
  set(kSoil, "vkt_core:dirt");
  set({1, 0, 0}, "stand_in:chest");
  sneak(sam);
  // Sneaking, a chest is tilled like any other block: it has no cultivatable group.
  EXPECT_EQ(place(sam, ItemStack("vkt_farming:hoe_gold"), {1, 0, 0}, {1, 1, 0}).name(), "vkt_farming:hoe_gold");
  // Sneaking does not stop tilling: the dirt is worked and a new gold hoe takes 65535 / 33, which
  // is 1985.
  EXPECT_EQ(place(sam, ItemStack("vkt_farming:hoe_gold"), kSoil, kAbove).wear(), 65535 / 33);
}

TEST_F(Planting, HoeTableRecipesFuelAndCooking) {
  struct Row {
    const char* name;
    const char* description;
    // Compared as a double almost bit for bit, so iron's value has to be this eight-digit decimal;
    // an exact third would fail.
    double interval;
    const char* material;
  };
  const Row rows[] = {
      {"vkt_farming:hoe_wood", "Wood Hoe", 1, "group:wood"},
      {"vkt_farming:hoe_stone", "Stone Hoe", 0.5, "vkt_core:cobble"},
      {"vkt_farming:hoe_iron", "Iron Hoe", 0.33333333, "vkt_core:iron_ingot"},
      {"vkt_farming:hoe_gold", "Golden Hoe", 1, "vkt_core:gold_ingot"},
      {"vkt_farming:hoe_diamond", "Diamond Hoe", 0.25, "vkt_core:diamond"},
  };
  for (const Row& r : rows) {
    const ItemDef& d = ts.def(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.group("tool"), 1);
    EXPECT_EQ(d.group("hoe"), 1);
    ASSERT_TRUE(d.tool_capabilities);
    EXPECT_DOUBLE_EQ(d.tool_capabilities->full_punch_interval, r.interval);
    EXPECT_EQ(d.tool_capabilities->damage_groups, (std::map<std::string, int>{{"fleshy", 1}}));
    // Without dig groups the hoe gains no digging speed of its own.
    EXPECT_TRUE(d.tool_capabilities->groupcaps.empty());
    EXPECT_EQ(d.field<std::string>("_repair_material", ""), r.material);
    EXPECT_EQ(ts.api().crafts().recipes_for(r.name).size(), 2u) << r.name;
  }
  // The fallback is true, so a missing field would fail: the wood hoe has to carry an explicit
  // false.
  EXPECT_EQ(ts.def("vkt_farming:hoe_wood").field<bool>("_doc_items_hidden", true), false);
  // Reading with a fallback could not tell a missing field from a stored one, so the map itself is
  // searched.
  EXPECT_TRUE(ts.def("vkt_farming:hoe_stone").custom.find("_doc_items_hidden") == ts.def("vkt_farming:hoe_stone").custom.end());
  EXPECT_EQ(ts.cmd("fuel vkt_farming:hoe_wood")["time"], 10);
  EXPECT_EQ(ts.cmd("cook vkt_farming:hoe_iron")["output"], "vkt_core:iron_nugget");
  EXPECT_EQ(ts.cmd("cook vkt_farming:hoe_gold")["output"], "vkt_core:gold_nugget");
  // A time of 0 means that there is no cooking recipe for this item.
  EXPECT_EQ(ts.cmd("cook vkt_farming:hoe_diamond")["time"], 0);
}
