// Ocean blocks: their fields, the sea lantern's light and drops, the recipes.
#include <gtest/gtest.h>

#include <set>

#include "engine/actions/actions.h"
#include "engine/core/rotation.h"
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/doc_items/doc_items.h"
#include "mods/module_list.h"
#include "support/test_server.h"

using namespace vk;

namespace {

constexpr const char* kShard = "vkt_ocean:prismarine_shard";
constexpr const char* kCrystals = "vkt_ocean:prismarine_crystals";

class Ocean : public ::testing::Test {
protected:
  Ocean() {
    std::vector<ModuleDef> list = all_modules();
    // Inserted before the last module, so the check for an existing dye runs after the modules
    // loaded ahead of it.
    list.insert(list.end() - 1, ModuleDef{"stand_in", [](Api& api) {
                                            if (api.items().registered("vkt_dye:black")) return;
                                            ItemDef ink;
                                            ink.name = ":vkt_dye:black";
                                            ink.description = "Ink Sac";
                                            ink.groups = {{"dye", 1}};
                                            api.items().register_craftitem(ink);
                                          }});
    ts.engine().start(list, load_order_rules());
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
  }
  World& world() { return ts.api().world(); }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  // The result of a 3 by 3 grid given row by row ("" for an empty cell).
  std::string craft(const std::vector<std::string>& cells) {
    // The width is fixed at 3, so callers must pass all nine cells for the rows to line up.
    CraftGrid grid{3, {}};
    for (const std::string& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return ts.api().crafts().craft(grid).item.to_string();
  }

  test::TestServer ts{{.settings = {{"mg_name", "singlenode"}}, .start = false}};
};

} // namespace

// Blocks are checked against a table, the two craft items against shared expectations. Help texts
// are compared with the templates of the help module and not with literal wording.
TEST_F(Ocean, BlocksAndItemsCarryTheirFields) {
  struct Row {
    const char* name;
    const char* description;
    Groups groups;
    double hardness, blast;
    int light;
  };
  // The three prismarine blocks share these groups; the sea lantern lists its own.
  const Groups stone{{"pickaxey", 1}, {"building_block", 1}, {"material_stone", 1}};
  const Row rows[] = {
      {"vkt_ocean:sea_lantern", "Sea Lantern", {{"handy", 1}, {"building_block", 1}, {"material_glass", 1}}, 0.3, 1.5,
       14},
      {"vkt_ocean:prismarine", "Prismarine", stone, 1.5, 30, 0},
      {"vkt_ocean:prismarine_brick", "Prismarine Bricks", stone, 1.5, 30, 0},
      {"vkt_ocean:prismarine_dark", "Dark Prismarine", stone, 1.5, 30, 0},
  };
  for (const Row& r : rows) {
    const ItemDef& d = def(r.name);
    EXPECT_TRUE(d.is_node()) << r.name;
    EXPECT_EQ(d.description, r.description);
    // Only the listed groups are compared, so a block may carry further groups without failing.
    for (const auto& [g, rating] : r.groups) EXPECT_EQ(d.group(g), rating) << r.name << " " << g;
    EXPECT_EQ(d.field<double>("_vkt_hardness", -1), r.hardness) << r.name;
    EXPECT_EQ(d.field<double>("_vkt_blast_resistance", -1), r.blast) << r.name;
    EXPECT_EQ(d.light_source, r.light) << r.name;
    EXPECT_EQ(d.stack_max, 64) << r.name;
    EXPECT_FALSE(d.is_ground_content) << r.name;
  }
  const DocItems* doc_items = find_doc_items(ts.api());
  // The templates are read through this pointer below, so the test has to stop here if it is null.
  ASSERT_NE(doc_items, nullptr);
  EXPECT_EQ(def("vkt_ocean:prismarine_dark").field<std::string>("_doc_items_longdesc", ""), doc_items->temp.build);
  for (const char* item : {kShard, kCrystals}) {
    const ItemDef& d = def(item);
    EXPECT_EQ(d.type, ItemType::craft) << item;
    EXPECT_EQ(d.group("craftitem"), 1) << item;
    EXPECT_EQ(d.stack_max, 64) << item;
    EXPECT_EQ(d.field<std::string>("_doc_items_longdesc", ""), doc_items->temp.craftitem) << item;
  }
  EXPECT_EQ(def(kShard).description, "Prismarine Shard");
  EXPECT_EQ(def(kCrystals).inventory_image, "vkt_ocean_prismarine_crystals.png");
}

// All readings are taken at time 0.0, midnight, so daylight adds nothing. Light falls by one per
// node: 14 at the lantern, 13 beside it and 14 - 3 = 11 three nodes below.
TEST_F(Ocean, TheSeaLanternLightsItsSurroundings) {
  const Pos at{0, 0, 0};
  ASSERT_TRUE(world().set_node(at, Node{"vkt_ocean:sea_lantern"}));
  EXPECT_EQ(world().get_light(at, 0.0), 14);
  EXPECT_EQ(world().get_light(at + Pos{1, 0, 0}, 0.0), 13) << "at midnight";
  EXPECT_EQ(world().get_light(at + Pos{0, -3, 0}, 0.0), 11);
  // Replacing the lantern must also take back the light it had spread, not just stop giving more.
  ASSERT_TRUE(world().set_node(at, Node{"vkt_ocean:prismarine"}));
  EXPECT_EQ(world().get_light(at + Pos{1, 0, 0}, 0.0), 0) << "prismarine gives no light";
}

TEST_F(Ocean, APlacedSeaLanternFacesThePlayer) {
  auto player = ts.api().players().join("sam");
  player->set_pos({0, 0, 0});
  // The look is turned away from the default, so the placed node has to take on a facing other
  // than 0.
  player->set_look(1.5, 0);
  ASSERT_TRUE(world().set_node({0, 0, 2}, Node{"default:stone"}));
  player->set_wielded_item(ItemStack("vkt_ocean:sea_lantern"));
  PlaceOutcome out = ts.api().actions().place(*player, PointedThing::node({0, 0, 2}, {0, 1, 2}));
  ASSERT_TRUE(out.placed) << out.error;
  EXPECT_EQ(world().get_node({0, 1, 2}).name, "vkt_ocean:sea_lantern");
  // The expected value is worked out from the player's actual look direction, the same source the
  // placement has to follow.
  const uint8_t facing = dir_to_facedir(player->look_dir());
  // Without this, a placement that ignored the player and left param2 at 0 could pass the
  // comparison below.
  EXPECT_NE(facing, 0) << "a look that gives a facing of its own";
  EXPECT_EQ(world().get_node({0, 1, 2}).param2, facing);
}

// Collects the distinct drops of 200 digs. Both counts must appear and nothing else may, but how
// often each one comes is not tested.
TEST_F(Ocean, TheSeaLanternDropsTwoOrThreeCrystals) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i)
    for (const ItemStack& s : world().node_drops(Node{"vkt_ocean:sea_lantern"})) seen.insert(s.to_string());
  EXPECT_EQ(seen, (std::set<std::string>{"vkt_ocean:prismarine_crystals 2", "vkt_ocean:prismarine_crystals 3"}));
}

TEST_F(Ocean, ShardsAndCrystalsMakeTheBlocks) {
  const std::string s = kShard, c = kCrystals;
  // Four shards in the corners and five crystals in the cross between them.
  EXPECT_EQ(craft({s, c, s, c, c, c, s, c, s}), "vkt_ocean:sea_lantern");
  // The same two by two square is tried in the top left and then in the bottom right corner, so
  // the recipe may not be tied to one place in the grid.
  EXPECT_EQ(craft({s, s, "", s, s, "", "", "", ""}), "vkt_ocean:prismarine");
  EXPECT_EQ(craft({"", "", "", "", s, s, "", s, s}), "vkt_ocean:prismarine") << "anywhere in the grid";
  EXPECT_EQ(craft({s, s, s, s, s, s, s, s, s}), "vkt_ocean:prismarine_brick");
  // Eight shards surround the dye. With a ninth shard in the middle, as in the line above, the
  // result is the plain brick instead.
  EXPECT_EQ(craft({s, s, s, s, "vkt_dye:black", s, s, s, s}), "vkt_ocean:prismarine_dark");
  // Swapping the two items gives the same pattern with four crystals and five shards, which must
  // match no recipe and yield an empty string.
  EXPECT_EQ(craft({c, s, c, s, s, s, c, s, c}), "") << "shards and crystals swapped";
}

// Without the help modules the blocks take the same template texts.
TEST(OceanAlone, LoadsWithTheFixedHelpTexts) {
  // Starts with three modules only, so the help module that the other tests take the templates
  // from is not there.
  test::TestServer ts{{.modules = std::vector<std::string>{"vkt_init", "vkt_sounds", "vkt_ocean"},
                       .settings = {{"mg_name", "singlenode"}}}};
  const ItemDef* bricks = ts.api().items().find("vkt_ocean:prismarine_brick");
  ASSERT_NE(bricks, nullptr);
  // Compared with literal wording, since no template is available here to compare with.
  EXPECT_EQ(bricks->field<std::string>("_doc_items_longdesc", ""),
            "This block is a building block for creating various buildings.");
  EXPECT_EQ(ts.api().items().find(kShard)->field<std::string>("_doc_items_longdesc", ""),
            "This item is primarily used for crafting other items.");
}
