/*
 * Checks six wood species as registered content: their definitions, the bark recipe, the leaf
 * drops, and what happens when a player places saplings and leaves. The first three tests walk one
 * table of species, whose short names get the mod prefix before being looked up or crafted, so a
 * new row is tested in all three. The last two join a player and place items through the same
 * calls a click would use, then read the world back. The fixture builds a new server for each
 * test, so nothing placed in one is seen by another.
 */
#include <map>

#include "engine/actions/actions.h"
#include "engine/craft/craft_recipe.h"
#include "engine/craft/craft_registry.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "trees_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class TreeNodes : public TreesTest {
protected:
  // An unknown name records a failure and yields an empty definition, so the caller's remaining
  // checks still run instead of dereferencing null.
  const ItemDef& def(const std::string& name) {
    const ItemDef* d = ts.api().items().find(name);
    EXPECT_NE(d, nullptr) << name;
    static const ItemDef none;
    return d ? *d : none;
  }
};

// Names are stored without the mod prefix, which n() adds. A sapling_rarity of 20 means that one
// dig in 20 gives a sapling.
struct Wood {
  const char* trunk;
  const char* bark;
  const char* planks;
  const char* sapling;
  const char* leaves;
  int sapling_rarity;
  bool apples;
};

const Wood kWoods[] = {
    {"tree", "tree_bark", "wood", "sapling", "leaves", 20, true},
    {"darktree", "darktree_bark", "darkwood", "darksapling", "darkleaves", 20, true},
    {"jungletree", "jungletree_bark", "junglewood", "junglesapling", "jungleleaves", 40, false},
    {"acaciatree", "acaciatree_bark", "acaciawood", "acaciasapling", "acacialeaves", 20, false},
    {"sprucetree", "sprucetree_bark", "sprucewood", "sprucesapling", "spruceleaves", 20, false},
    {"birchtree", "birchtree_bark", "birchwood", "birchsapling", "birchleaves", 20, false},
};

std::string n(const char* local) { return std::string("vkt_core:") + local; }

} // namespace

TEST_F(TreeNodes, SpeciesCarryTheGroupsTheRulesActOn) {
  for (const Wood& w : kWoods) {
    SCOPED_TRACE(w.trunk);
    const ItemDef& trunk = def(n(w.trunk));
    EXPECT_EQ(trunk.group("tree"), 1);
    EXPECT_EQ(trunk.group("axey"), 1);
    EXPECT_EQ(trunk.paramtype2, ParamType2::facedir);
    EXPECT_TRUE(trunk.on_place);
    EXPECT_EQ(trunk.field("_vkt_hardness", 0.0), 2);
    const ItemDef& bark = def(n(w.bark));
    EXPECT_EQ(bark.group("bark"), 1);
    EXPECT_EQ(bark.group("tree"), 0); // no recipe or fuel by group takes bark
    EXPECT_EQ(bark.group("wood"), 0);
    EXPECT_FALSE(bark.is_ground_content);
    EXPECT_EQ(def(n(w.planks)).group("wood"), 1);
    EXPECT_EQ(def(n(w.planks)).group("flammable"), 3);
    const ItemDef& leaves = def(n(w.leaves));
    EXPECT_EQ(leaves.group("leafdecay"), 4);
    // The definition's side of the rule; PlayerPlacedLeavesCarryOne checks that placing really
    // writes this value into the world.
    EXPECT_EQ(leaves.place_param2, 1);
    EXPECT_TRUE(leaves.field("_vkt_shears_drop", false));
    const ItemDef& sapling = def(n(w.sapling));
    for (const char* g : {"sapling", "attached_node", "dig_by_water", "destroy_by_lava_flow", "non_mycelium_plant"})
      EXPECT_EQ(sapling.group(g), 1) << g;
    EXPECT_FALSE(sapling.walkable);
    EXPECT_EQ(sapling.drawtype, DrawType::plantlike);
    // The dig-time pass saw them all.
    EXPECT_NE(trunk.group("solid"), 0);
  }
  EXPECT_DOUBLE_EQ(def("vkt_core:darksapling").selection_box.fixed.at(0)[4], 7.0 / 16);
  EXPECT_DOUBLE_EQ(def("vkt_core:birchsapling").selection_box.fixed.at(0)[3], 4.0 / 16);
  // Without the base family loaded, the two acacia aliases lead to the extended nodes.
  EXPECT_EQ(ts.api().items().resolve("default:acacia_tree"), "vkt_core:acaciatree");
  EXPECT_EQ(ts.api().items().resolve("default:acacia_leaves"), "vkt_core:acacialeaves");
}

TEST_F(TreeNodes, FourTrunksMakeThreeBark) {
  for (const Wood& w : kWoods) {
    const std::string t = n(w.trunk);
    CraftGrid grid{2, {ItemStack(t), ItemStack(t), ItemStack(t), ItemStack(t)}};
    CraftResult r = ts.api().crafts().craft(grid);
    ASSERT_TRUE(r.found()) << t;
    EXPECT_EQ(r.item.to_string(), n(w.bark) + " 3");
  }
  // Trunks of two species do not mix.
  CraftGrid mixed{2, {ItemStack("vkt_core:tree"), ItemStack("vkt_core:tree"), ItemStack("vkt_core:tree"),
                      ItemStack("vkt_core:birchtree")}};
  // Both trunks carry the group "tree", so a recipe that matched by group instead of by name would
  // be found here.
  EXPECT_FALSE(ts.api().crafts().craft(mixed).found());
}

// At most one item: the sapling first, and only without one, for oak and
// dark oak, an apple with chance 1 in 200.
TEST_F(TreeNodes, LeavesDropASaplingOrSometimesAnApple) {
  // Large enough that chance stays far inside the tolerances: at rarity 20 about 2000 saplings are
  // expected, a share of 0.05 give or take 0.0125; at rarity 40 it is 0.025 give or take 0.00625.
  constexpr int kDigs = 40000;
  for (const Wood& w : kWoods) {
    SCOPED_TRACE(w.leaves);
    std::map<std::string, int> got;
    for (int i = 0; i < kDigs; ++i) {
      const auto drops = world().node_drops(Node{n(w.leaves)});
      ASSERT_LE(drops.size(), 1u);
      for (const ItemStack& s : drops) ++got[s.to_string()];
    }
    const double saplings = got[n(w.sapling)];
    EXPECT_NEAR(saplings / kDigs, 1.0 / w.sapling_rarity, 0.25 / w.sapling_rarity);
    if (w.apples) {
      // The apple is rolled only after the sapling fails: 0.95 / 200 = 0.00475, or about 190
      // apples in 40000 digs.
      EXPECT_NEAR(got["vkt_core:apple"] / double(kDigs), (1 - 1.0 / w.sapling_rarity) / 200, 0.002);
    } else {
      // Uses count() because operator[] would insert the key and so add to the size checked below.
      EXPECT_EQ(got.count("vkt_core:apple"), 0u);
    }
    EXPECT_LE(got.size(), 2u);
  }
}

// Saplings take root on grass blocks of every kind, podzol and dirt, start at
// stage 0, and refuse other ground, leaving the item in hand.
TEST_F(TreeNodes, SaplingsArePlacedOnlyOnTheirSoils) {
  auto player = ts.api().players().join("sam");
  ASSERT_NE(player, nullptr);
  player->set_pos({0, 2, 0});
  const ItemDef& sapling = def("vkt_core:sapling");
  struct Case {
    const char* soil;
    bool placed;
  };
  const Case cases[] = {
      {"vkt_core:dirt_with_grass", true}, {"vkt_core:dirt_with_grass_snow", true},
      {"vkt_core:dirt_with_dry_grass", true}, {"vkt_core:podzol", true},
      {"vkt_core:podzol_snow", true},      {"vkt_core:dirt", true},
      {"vkt_core:coarse_dirt", false},     {"vkt_core:sand", false},
      {"stand_in:farmland", false},        {"vkt_core:stone", false},
  };
  // Each case gets its own soil, two cells from the last (x from -10 to 8), so no sapling stands
  // directly beside another.
  int x = -10;
  for (const Case& c : cases) {
    const Pos soil{x, 0, 2};
    x += 2;
    set(soil, c.soil);
    ItemStack stack("vkt_core:sapling", 5);
    stack = sapling.on_place(stack, player.get(), PointedThing::node(soil, soil + Pos{0, 1, 0}));
    EXPECT_EQ(at(soil + Pos{0, 1, 0}), c.placed ? "vkt_core:sapling" : "air") << c.soil;
    EXPECT_EQ(stack.count(), c.placed ? 4 : 5) << c.soil;
    if (c.placed) {
      // Read as a string on purpose: the fixture's stage() gives 0 for missing metadata too, so it
      // could not tell whether placing wrote the stage.
      EXPECT_EQ(world().find_meta(soil + Pos{0, 1, 0})->get_string("stage"), "0");
    }
  }
}

TEST_F(TreeNodes, PlayerPlacedLeavesCarryOne) {
  auto player = ts.api().players().join("sam");
  ASSERT_NE(player, nullptr);
  set({0, 0, 2}, "vkt_core:stone");
  // Goes through the player's placing action, since the fixture's set() writes param2 itself, 0 by
  // default.
  NodePlacement placed = ts.api().actions().item_place_node(ItemStack("vkt_core:spruceleaves"), player.get(),
                                                           PointedThing::node({0, 0, 2}, {0, 1, 2}));
  ASSERT_TRUE(placed.pos);
  EXPECT_EQ(at({0, 1, 2}), "vkt_core:spruceleaves");
  EXPECT_EQ(world().get_node({0, 1, 2}).param2, 1);
}
