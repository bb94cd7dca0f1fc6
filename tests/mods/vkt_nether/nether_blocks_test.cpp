// The Nether's blocks and craft items, their drops and recipes, the eternal
// fire of netherrack and magma, magma's harm and the animated magma texture.
#include <map>

#include "engine/craft/craft_registry.h"
#include "nether_fixture.h"

using namespace vk;

using NetherBlocks = test::NetherTest;

// One row per block holds the values they all have in common as fields; the checks after the loop
// cover what is special to single blocks.
TEST_F(NetherBlocks, Definitions) {
  struct Row {
    const char* name;
    const char* description;
    double hardness, blast;
    bool ground;
    int light;
  };
  const Row rows[] = {
      {"vkt_nether:glowstone", "Glowstone", 0.3, 1.5, true, 14},
      {"vkt_nether:quartz_ore", "Nether Quartz Ore", 3, 15, true, 0},
      {"vkt_nether:netherrack", "Netherrack", 0.4, 2, true, 0},
      {"vkt_nether:magma", "Magma Block", 0.5, 2.5, true, 3},
      {"vkt_nether:soul_sand", "Soul Sand", 0.5, 2.5, true, 0},
      {"vkt_nether:nether_brick", "Nether Brick Block", 2, 30, false, 0},
      {"vkt_nether:red_nether_brick", "Red Nether Brick Block", 2, 30, false, 0},
      {"vkt_nether:nether_wart_block", "Nether Wart Block", 1, 5, false, 0},
      {"vkt_nether:quartz_block", "Block of Quartz", 0.8, 4, false, 0},
      {"vkt_nether:quartz_chiseled", "Chiseled Quartz Block", 0.8, 4, false, 0},
      {"vkt_nether:quartz_pillar", "Pillar Quartz Block", 0.8, 4, false, 0},
      {"vkt_nether:quartz_smooth", "Smooth Quartz", 0.8, 4, false, 0},
  };
  for (const Row& r : rows) {
    const ItemDef& d = def(r.name);
    EXPECT_EQ(d.description, r.description);
    // Both number fields fall back to -1, which no row expects, so a block lacking the field
    // fails.
    EXPECT_EQ(d.field<double>("_vkt_hardness", -1), r.hardness) << r.name;
    EXPECT_EQ(d.field<double>("_vkt_blast_resistance", -1), r.blast) << r.name;
    EXPECT_EQ(d.is_ground_content, r.ground) << r.name;
    EXPECT_EQ(d.light_source, r.light) << r.name;
    EXPECT_EQ(d.stack_max, 64) << r.name;
  }
  const ItemDef& glowstone = def("vkt_nether:glowstone");
  EXPECT_EQ(glowstone.paramtype, ParamType::light);
  // Glowstone has the light paramtype and still must not let sunlight pass down through it.
  EXPECT_FALSE(glowstone.sunlight_propagates);
  const ItemDef& soul_sand = def("vkt_nether:soul_sand");
  ASSERT_EQ(soul_sand.collision_box.fixed.size(), 1u);
  // Index 4 is the upper y of a box written as two corners. 6/16 = 0.375 lies 2/16 below a full
  // node's top at 0.5, so whoever walks on soul sand sinks in a little.
  EXPECT_DOUBLE_EQ(soul_sand.collision_box.fixed[0][4], 6.0 / 16);
  EXPECT_EQ(def("vkt_nether:nether_wart_block").sound.footstep.name, "default_dirt_footstep");
  for (const char* q : {"vkt_nether:quartz_block", "vkt_nether:quartz_chiseled", "vkt_nether:quartz_pillar",
                        "vkt_nether:quartz_smooth"})
    EXPECT_EQ(def(q).group("quartz_block"), 1) << q;
  EXPECT_EQ(def("vkt_nether:quartz_ore").drop.item, "vkt_nether:quartz");
}

TEST_F(NetherBlocks, MagmaIsAnimatedAndItemdefShowsIt) {
  const Json out = ts.cmd("itemdef vkt_nether:magma");
  // Stops with the whole output in the message if the key is missing, before the fields under it
  // are read.
  ASSERT_TRUE(out.contains("animation")) << out.dump();
  EXPECT_EQ(out["animation"]["type"], "vertical_frames");
  EXPECT_EQ(out["animation"]["frame_width"], 32);
  EXPECT_EQ(out["animation"]["frame_height"], 32);
  EXPECT_EQ(out["animation"]["length"], 1.5);
  // The key must be left out altogether for a still texture, not merely be empty.
  EXPECT_FALSE(ts.cmd("itemdef vkt_nether:netherrack").contains("animation"));
}

// The shares are those of trying for 4 with a chance of 1/3, then for 3 with 1/3 of the remaining
// 2/3 (2/9), and otherwise giving 2 (4/9). They add up to 1.
TEST_F(NetherBlocks, DropRates) {
  struct Case {
    const char* node;
    const char* item;
    std::map<int, double> shares; // count -> chance
  };
  const Case cases[] = {
      {"vkt_nether:glowstone", "vkt_nether:glowstone_dust", {{4, 1.0 / 3}, {3, 2.0 / 9}, {2, 4.0 / 9}}},
      {"vkt_nether:nether_wart", "vkt_nether:nether_wart_item", {{4, 1.0 / 3}, {3, 2.0 / 9}, {2, 4.0 / 9}}},
  };
  // With 3000 digs the standard deviation of a share near 4/9 is about 0.009, so the tolerance of
  // 0.04 is more than four of them and a chance failure is rare.
  constexpr int kDigs = 3000;
  for (const Case& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < kDigs; ++i) {
      int n = 0;
      // Counts are added up over all stacks, so it makes no difference whether a drop comes as one
      // stack or several. No drop at all is recorded as a count of 0.
      for (const ItemStack& s : world().node_drops(Node{c.node})) {
        EXPECT_EQ(s.name(), c.item);
        n += s.count();
      }
      ++seen[n];
    }
    for (const auto& [count, chance] : c.shares) EXPECT_NEAR(double(seen[count]) / kDigs, chance, 0.04) << c.node << count;
    // The loop above has already created an entry for every expected count through seen[count], so
    // a larger size here means that some other count turned up.
    EXPECT_EQ(seen.size(), c.shares.size()) << c.node;
  }
}

TEST_F(NetherBlocks, Recipes) {
  // Cells are given row by row for the stated width, and the result is the item string with its
  // count, or an empty string when nothing matches.
  auto craft = [&](int width, std::vector<std::string> cells) {
    CraftGrid grid;
    grid.width = width;
    for (const std::string& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return ts.api().crafts().craft(grid).item.to_string();
  };
  const std::string w = "vkt_nether:nether_wart_item", b = "vkt_nether:netherbrick", q = "vkt_nether:quartz";
  // Wart and brick may lie on either diagonal, so both arrangements are tried.
  EXPECT_EQ(craft(2, {w, b, b, w}), "vkt_nether:red_nether_brick");
  EXPECT_EQ(craft(2, {b, w, w, b}), "vkt_nether:red_nether_brick");
  EXPECT_EQ(craft(2, {q, q, q, q}), "vkt_nether:quartz_block");
  // Width 1 stacks the two blocks vertically. The trailing 2 is the yield: two blocks give two
  // pillars.
  EXPECT_EQ(craft(1, {"vkt_nether:quartz_block", "vkt_nether:quartz_block"}), "vkt_nether:quartz_pillar 2");
  EXPECT_EQ(craft(3, {w, w, w, w, w, w, w, w, w}), "vkt_nether:nether_wart_block");
  EXPECT_EQ(ts.api().crafts().cook(ItemStack("vkt_nether:quartz_ore")).item.name(), q);
  EXPECT_EQ(ts.api().crafts().cook(ItemStack("vkt_nether:netherrack")).item.name(), b);
  // Checks only that exactly one recipe leads to magma, not what goes into it.
  EXPECT_EQ(ts.api().crafts().recipes_for("vkt_nether:magma").size(), 1u);
}

// The callback returns true only when it lit the flame itself. False covers both a click on a side
// face, left to ordinary fire, and a cell above that is already taken.
TEST_F(NetherBlocks, FireOnTopOfNetherrackOrMagmaIsEternalAndGoesWithTheBlock) {
  for (const char* block : {"vkt_nether:netherrack", "vkt_nether:magma"}) {
    // Both blocks are tested in the same place, so the cell above is cleared at the start of each
    // round.
    const Pos b{0, 2, 0};
    set(b, block);
    set(b + Pos{0, 1, 0}, "air");
    const auto& ignite = def(block).on_ignite;
    ASSERT_TRUE(ignite) << block;
    EXPECT_FALSE(ignite(player.get(), PointedThing::node(b, b + Pos{1, 0, 0}))) << "a side face: ordinary fire";
    EXPECT_EQ(at(b + Pos{0, 1, 0}), "air");
    EXPECT_TRUE(ignite(player.get(), PointedThing::node(b, b + Pos{0, 1, 0})));
    EXPECT_EQ(at(b + Pos{0, 1, 0}), "vkt_fire:eternal_fire") << block;
    EXPECT_FALSE(ignite(player.get(), PointedThing::node(b, b + Pos{0, 1, 0}))) << "the cell is taken";
    // The block is dug without a digger, and the flame above must go with it although nobody
    // touched that cell.
    ASSERT_TRUE(ts.api().actions().node_dig(b, world().get_node(b), nullptr));
    EXPECT_EQ(at(b + Pos{0, 1, 0}), "air") << block;
  }
  // Anything else above stays.
  set({0, 2, 0}, "vkt_nether:netherrack");
  set({0, 3, 0}, "vkt_core:stone");
  // The cleanup must look at what is above before removing it; otherwise digging netherrack would
  // also delete the stone resting on it.
  ASSERT_TRUE(ts.api().actions().node_dig({0, 2, 0}, world().get_node({0, 2, 0}), nullptr));
  EXPECT_EQ(at({0, 3, 0}), "vkt_core:stone");
}

TEST_F(NetherBlocks, AProtectedFlameCellIsReportedAndDeclined) {
  set({0, 2, 0}, "vkt_nether:netherrack");
  // It is the flame's cell that is protected, not the netherrack, so the check has to use the cell
  // above the block.
  protected_cell = {0, 3, 0};
  EXPECT_FALSE(def("vkt_nether:netherrack").on_ignite(player.get(), PointedThing::node({0, 2, 0}, {0, 3, 0})));
  EXPECT_EQ(at({0, 3, 0}), "air");
  EXPECT_EQ(violations, std::vector<std::string>{"sam@0,3,0"});
}

// The callback is called directly, so no magma needs to be in the world. Health goes 2, 1, 0 and
// then stays at 0 instead of dropping below.
TEST_F(NetherBlocks, MagmaHurtsWhoStandsOnIt) {
  const auto& walk = def("vkt_nether:magma").on_walk_over;
  ASSERT_TRUE(walk);
  ts.api().players().set_hp(*player, 2);
  walk({0, -1, 0}, Node{"vkt_nether:magma"}, player.get());
  EXPECT_EQ(player->hp(), 1);
  walk({0, -1, 0}, Node{"vkt_nether:magma"}, player.get());
  EXPECT_EQ(player->hp(), 0);
  walk({0, -1, 0}, Node{"vkt_nether:magma"}, player.get());
  EXPECT_EQ(player->hp(), 0);
  // A null walker has no health to check; the call only has to return normally.
  walk({0, -1, 0}, Node{"vkt_nether:magma"}, nullptr);
}
