// Nether wart planting and growth, and Nether lava.
#include "mods/doc/doc.h"
#include "nether_fixture.h"

using namespace vk;

namespace {

// The index is the growth stage, 0 to 3. The mature plant comes last and its name carries no
// number.
const char* const kStages[] = {"vkt_nether:nether_wart_0", "vkt_nether:nether_wart_1", "vkt_nether:nether_wart_2",
                               "vkt_nether:nether_wart"};

} // namespace

using NetherWart = test::NetherTest;

// A successful planting uses up one item of three; a refused one leaves the cell as air and the
// stack at 3.
TEST_F(NetherWart, PlantingOnSoulSandOnly) {
  struct Case {
    const char* soil;
    bool planted;
  };
  for (const Case& c : {Case{"vkt_nether:soul_sand", true}, Case{"vkt_core:stone", false},
                        Case{"vkt_core:dirt_with_grass", false}}) {
    set({0, 2, 0}, c.soil);
    set({0, 3, 0}, "air");
    // Refilled in each round, so the count checked below does not depend on the case before.
    hold("vkt_nether:nether_wart_item 3");
    place({0, 2, 0}, {0, 3, 0});
    EXPECT_EQ(at({0, 3, 0}), c.planted ? kStages[0] : "air") << c.soil;
    EXPECT_EQ(player->wielded_item().count(), c.planted ? 2 : 3) << c.soil;
    if (c.planted) {
      // Each planted wart must carry param2 3, the same value the growth test expects to survive
      // every stage.
      EXPECT_EQ(world().get_node({0, 3, 0}).param2, 3);
    }
  }
}

TEST_F(NetherWart, PlantingInAProtectedCellIsRefusedAndReported) {
  set({0, 2, 0}, "vkt_nether:soul_sand");
  // Only the cell the plant would enter is protected; the soul sand below it is not. The refusal
  // must keep the item and be reported once, with the player's name and that cell.
  protected_cell = {0, 3, 0};
  hold("vkt_nether:nether_wart_item 3");
  place({0, 2, 0}, {0, 3, 0});
  EXPECT_EQ(at({0, 3, 0}), "air");
  EXPECT_EQ(player->wielded_item().count(), 3);
  EXPECT_EQ(violations, std::vector<std::string>{"sam@0,3,0"});
}

// The node's own right-click handler goes first: the chest counts one click and nothing is planted
// above it.
TEST_F(NetherWart, ARightClickableNodeTakesTheClick) {
  set({0, 2, 0}, "stand_in:chest");
  hold("vkt_nether:nether_wart_item");
  place({0, 2, 0}, {0, 3, 0});
  EXPECT_EQ(test::g_chest_clicks, 1);
  EXPECT_EQ(at({0, 3, 0}), "air");
}

TEST_F(NetherWart, GrowsStageByStageOnSoulSandToMature) {
  const PeriodicRule& growth = rule("Nether wart growth");
  EXPECT_EQ(growth.interval, 35);
  EXPECT_EQ(growth.chance, 11);
  EXPECT_EQ(growth.neighbors, std::vector<std::string>{"group:soil_nether_wart"});
  EXPECT_EQ(growth.nodenames.size(), 3u);
  set({0, 2, 0}, "vkt_nether:soul_sand");
  set({0, 3, 0}, kStages[0], 3);
  // Calls the rule's action directly, past its interval of 35 and chance of 11, so each call must
  // advance exactly one stage and three calls lead from 0 to 3.
  for (int stage = 1; stage <= 3; ++stage) {
    growth.action({0, 3, 0}, world().get_node({0, 3, 0}));
    EXPECT_EQ(at({0, 3, 0}), kStages[stage]);
    // Swapping the node for the next stage must carry param2 over; a plain new node would start
    // with 0.
    EXPECT_EQ(world().get_node({0, 3, 0}).param2, 3);
  }
  ASSERT_TRUE(ts.api().actions().node_dig({0, 3, 0}, world().get_node({0, 3, 0}), nullptr));
}

// The soul sand sits diagonally below the wart, which is near enough for a neighbour condition.
// The action itself therefore has to check the node directly underneath, which is stone here.
TEST_F(NetherWart, NoSoulSandBelowNoGrowth) {
  set({0, 2, 0}, "vkt_core:stone");
  set({1, 2, 0}, "vkt_nether:soul_sand");
  set({0, 3, 0}, kStages[1], 3);
  rule("Nether wart growth").action({0, 3, 0}, world().get_node({0, 3, 0}));
  EXPECT_EQ(at({0, 3, 0}), kStages[1]);
}

TEST_F(NetherWart, StagesAndHelp) {
  // Index 4 is the upper y of the box: -0.5 + 0.375 = -0.125, so the seedling's box ends below the
  // middle of the node, while the mature one reaches 0.45.
  EXPECT_DOUBLE_EQ(def(kStages[0]).selection_box.fixed.at(0)[4], -0.5 + 6.0 / 16);
  // The two middle stages share one look, so a player cannot tell them apart.
  EXPECT_EQ(def(kStages[1]).tiles, def(kStages[2]).tiles);
  EXPECT_DOUBLE_EQ(def(kStages[3]).selection_box.fixed.at(0)[4], 0.45);
  for (const char* s : kStages) {
    EXPECT_FALSE(def(s).walkable) << s;
    EXPECT_EQ(def(s).place_param2, 3) << s;
    EXPECT_EQ(def(s).group("attached_node"), 1) << s;
  }
  Doc* doc = find_doc(ts.api());
  ASSERT_NE(doc, nullptr);
  // The middle stages have no help entry of their own; looking them up must lead to the entry of
  // the first stage.
  for (const char* alias : {kStages[1], kStages[2]}) {
    auto found = doc->get_entry("nodes", alias);
    ASSERT_TRUE(found.has_value()) << alias;
    EXPECT_EQ(found->entry_id, kStages[0]) << alias;
  }
  // Both Nether lava nodes lead to the help entry of the core lava source in the same way.
  for (const char* lava : {"vkt_nether:nether_lava_source", "vkt_nether:nether_lava_flowing"}) {
    auto found = doc->get_entry("nodes", lava);
    ASSERT_TRUE(found.has_value()) << lava;
    EXPECT_EQ(found->entry_id, "vkt_core:lava_source") << lava;
  }
}

using NetherLava = test::NetherTest;

// Light and damage are compared with the core lava instead of fixed numbers, so a change there
// must show up here as well. Range, names and help fields are what the copies have of their own.
TEST_F(NetherLava, CopiesTheCoreLavaWithALongerFlow) {
  const ItemDef& core = def("vkt_core:lava_source");
  for (const char* name : {"vkt_nether:nether_lava_source", "vkt_nether:nether_lava_flowing"}) {
    const ItemDef& d = def(name);
    EXPECT_EQ(d.liquid_range, 7) << name;
    EXPECT_EQ(d.light_source, core.light_source) << name;
    EXPECT_EQ(d.damage_per_second, core.damage_per_second) << name;
    EXPECT_EQ(d.group("lava"), 3) << name;
    EXPECT_EQ(d.liquid_alternative_source, "vkt_nether:nether_lava_source") << name;
    EXPECT_EQ(d.liquid_alternative_flowing, "vkt_nether:nether_lava_flowing") << name;
    // The fallback is true, so a copy that lost this field fails. The long description must be
    // absent altogether, not just empty.
    EXPECT_FALSE(d.field<bool>("_doc_items_create_entry", true)) << name;
    EXPECT_FALSE(d.custom.contains("_doc_items_longdesc")) << name;
  }
  EXPECT_EQ(def("vkt_nether:nether_lava_source").description, "Nether Lava Source");
  EXPECT_EQ(def("vkt_nether:nether_lava_flowing").description, "Flowing Nether Lava");
}

// Measures the flow along a stone strip and returns the farthest x that holds lava. The strip ends
// at x = 12, well past the expected 7, so its length does not limit the result.
TEST_F(NetherLava, SpreadsFartherThanCoreLava) {
  auto reach = [&](const std::string& source, int z) {
    for (int x = -1; x <= 12; ++x) {
      set({x, 0, z}, "vkt_core:stone");
      set({x, 1, z}, "air");
    }
    set({0, 1, z}, source);
    world().queue_liquid_update({0, 1, z});
    // A fixed number of passes, ample for the flow to settle, since the lava advances only while
    // passes are run.
    for (int i = 0; i < 300; ++i) world().run_liquid_pass();
    int far = 0;
    for (int x = 1; x <= 12; ++x)
      if (world().def_at({x, 1, z}).group("lava") != 0) far = x;
    return far;
  };
  // The two strips lie ten nodes apart in z, so each measurement has its own floor.
  const int core = reach("vkt_core:lava_source", -5);
  const int nether = reach("vkt_nether:nether_lava_source", 5);
  EXPECT_EQ(core, 3);
  EXPECT_EQ(nether, 7);
}
