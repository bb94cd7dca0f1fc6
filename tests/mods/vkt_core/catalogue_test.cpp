/*
 * Checks the registered nodes against expected values, from names, groups, hardness and drops to
 * light, shapes, recipes and help entries. The tests are driven mostly by tables: a loop looks up
 * a definition by name in the started server and compares it with its row, with a trace or message
 * naming the row that failed. Missing groups read as 0 and missing fields as the default passed
 * in, so several defaults are values that would fail the check. Fixed drops are compared once,
 * while random ones are sampled many times and compared as shares within a tolerance.
 */
#include <map>

#include "core_fixture.h"
#include "engine/craft/craft_registry.h"
#include "mods/doc/doc.h"
#include "mods/vkt_autogroup/vkt_autogroup_table.h"

using namespace vk;

namespace {

// One node's expected values. A rating of 0 means the node must lack the group, as cobble must
// lack stone, and a list may leave out groups the node has.
struct Row {
  const char* name;
  const char* description;
  Groups groups; // every one of these must be carried with this rating
  double hardness;
  std::vector<std::string> drops; // without a tool; {} for nothing
};

class Catalogue : public test::CoreTest {
protected:
  // Turns each dropped stack into text: a single item prints as its bare name and more with the
  // count, as in vkt_core:clay_lump 4. The order of the drops is kept and counts in the
  // comparison.
  std::vector<std::string> drops_of(const std::string& name) {
    std::vector<std::string> out;
    for (const ItemStack& s : world().node_drops(Node{name})) out.push_back(s.to_string());
    return out;
  }
  // Stops at the first dig group with a rating other than 0. The names are asked for at run time,
  // so the test keeps no list of its own.
  bool has_dig_group(const ItemDef& d) {
    for (const std::string& g : dig_time_group_names())
      if (d.group(g) != 0) return true;
    return false;
  }
};

} // namespace

TEST_F(Catalogue, RowsCarryTheirNamesGroupsHardnessAndDrops) {
  const Row rows[] = {
      {"vkt_core:stone", "Stone", {{"pickaxey", 1}, {"stone", 1}, {"building_block", 1}}, 1.5, {"vkt_core:cobble"}},
      {"vkt_core:cobble", "Cobblestone", {{"pickaxey", 1}, {"stone", 0}}, 2, {"vkt_core:cobble"}},
      {"vkt_core:stonebrickmossy", "Mossy Stone Bricks", {{"stonebrick", 1}, {"stone", 1}}, 1.5,
       {"vkt_core:stonebrickmossy"}},
      {"vkt_core:stone_with_coal", "Coal Ore", {{"pickaxey", 1}}, 3, {"vkt_core:coal_lump"}},
      {"vkt_core:stone_with_iron", "Iron Ore", {{"pickaxey", 3}}, 3, {"vkt_core:stone_with_iron"}},
      {"vkt_core:stone_with_gold", "Gold Ore", {{"pickaxey", 4}}, 3, {"vkt_core:stone_with_gold"}},
      {"vkt_core:stone_with_emerald", "Emerald Ore", {{"pickaxey", 4}}, 3, {"vkt_core:emerald"}},
      {"vkt_core:stone_with_diamond", "Diamond Ore", {{"pickaxey", 4}}, 3, {"vkt_core:diamond"}},
      {"vkt_core:stone_with_redstone_lit", "Lit Redstone Ore", {{"not_in_creative_inventory", 1}}, 3, {}},
      {"vkt_core:dirt_with_grass", "Grass Block", {{"grass_block", 1}, {"grass_block_no_snow", 1}, {"soil", 1}},
       0.6, {"vkt_core:dirt"}},
      {"vkt_core:dirt_with_grass_snow", "", {{"grass_block_snow", 1}, {"grass_block_no_snow", 0},
                                             {"spreading_dirt_type", 0}, {"not_in_creative_inventory", 1}},
       0.6, {"vkt_core:dirt"}},
      {"vkt_core:podzol", "Podzol", {{"shovely", 3}, {"soil_sapling", 2}}, 0.6, {"vkt_core:dirt"}},
      {"vkt_core:podzol_snow", "", {{"enderman_takable", 0}, {"shovely", 3}}, 0.6, {"vkt_core:dirt"}},
      {"vkt_core:mycelium_snow", "", {{"spreading_dirt_type", 0}}, 0.6, {"vkt_core:dirt"}},
      {"vkt_core:grass_path", "Grass Path", {{"dirtifier", 1}}, 0.6, {"vkt_core:dirt"}},
      {"vkt_core:coarse_dirt", "Coarse Dirt", {{"dirt", 3}, {"cultivatable", 1}}, 0.5, {"vkt_core:coarse_dirt"}},
      {"vkt_core:clay", "Clay", {{"shovely", 1}}, 0.6, {"vkt_core:clay_lump 4"}},
      {"vkt_core:sand", "Sand", {{"falling_node", 1}, {"sand", 1}}, 0.5, {"vkt_core:sand"}},
      {"vkt_core:redsandstonesmooth2", "Smooth Red Sandstone", {{"red_sandstone", 1}}, 0.8,
       {"vkt_core:redsandstonesmooth2"}},
      {"vkt_core:coalblock", "Block of Coal", {{"flammable", 1}}, 5, {"vkt_core:coalblock"}},
      {"vkt_core:ironblock", "Block of Iron", {{"pickaxey", 2}}, 5, {"vkt_core:ironblock"}},
      {"vkt_core:obsidian", "Obsidian", {{"pickaxey", 5}}, 50, {"vkt_core:obsidian"}},
      {"vkt_core:bedrock", "Bedrock", {{"creative_breakable", 1}}, -1, {}},
      {"vkt_core:ice", "Ice", {{"slippery", 3}}, 0.5, {}},
      {"vkt_core:packed_ice", "Packed Ice", {{"slippery", 3}}, 0.5, {}},
      {"vkt_core:frosted_ice_2", "Frosted Ice", {{"frosted_ice", 1}}, 0.5, {}},
      {"vkt_core:snow", "Top Snow", {{"top_snow", 1}, {"snow_cover", 1}}, 0.1, {"vkt_throwing:snowball 2"}},
      {"vkt_core:snow_5", "", {{"top_snow", 5}, {"attached_node", 1}}, 0.1, {"vkt_throwing:snowball 6"}},
      {"vkt_core:snowblock", "Snow", {{"snow_cover", 1}}, 0.2, {"vkt_throwing:snowball 4"}},
      {"vkt_core:glass", "Glass", {{"handy", 1}, {"glass", 1}}, 0.3, {}},
      {"vkt_core:glass_silver", "Light Grey Stained Glass", {{"glass", 1}}, 0.3, {}},
      {"vkt_core:water_source", "Water Source", {{"water", 3}, {"liquid", 3}, {"puts_out_fire", 1}}, -1, {}},
      {"vkt_core:water_flowing", "Flowing Water", {{"melt_around", 1}}, -1, {}},
      {"vkt_core:lava_flowing", "Flowing Lava", {{"lava", 3}, {"liquid", 2}}, -1, {}},
      {"vkt_core:bone_block", "Bone Block", {{"pickaxey", 1}}, 2, {"vkt_core:bone_block"}},
      {"vkt_core:slimeblock", "Slime Block", {{"bouncy", 80}, {"fall_damage_add_percent", -100}}, 0,
       {"vkt_core:slimeblock"}},
      {"vkt_core:cobweb", "Cobweb", {{"swordy_cobweb", 1}, {"shearsy", 1}}, 4, {"vkt_mobitems:string"}},
      {"vkt_core:barrier", "Barrier", {{"not_solid", 1}}, -1, {}},
      {"vkt_core:void", "Void", {{"not_in_creative_inventory", 1}}, -1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ItemDef& d = def(row.name);
    EXPECT_EQ(d.description, row.description);
    for (const auto& [g, rating] : row.groups) EXPECT_EQ(d.group(g), rating) << g;
    // The default -99 appears in no row, so a missing field fails even where 0 or -1 is expected.
    EXPECT_DOUBLE_EQ(d.field<double>("_vkt_hardness", -99), row.hardness);
    EXPECT_EQ(d.stack_max, 64);
    // This node's drops are not compared, so the empty list in its row says nothing about what it
    // drops.
    if (std::string(row.name) != "vkt_core:stone_with_redstone_lit") {
      EXPECT_EQ(drops_of(row.name), row.drops);
    }
  }
}

TEST_F(Catalogue, LightParametersAndShapes) {
  EXPECT_EQ(def("vkt_core:stone_with_redstone_lit").light_source, 9);
  EXPECT_EQ(def("vkt_core:lava_source").light_source, 14);
  EXPECT_EQ(def("vkt_core:lava_flowing").damage_per_second, 8);
  EXPECT_EQ(def("vkt_core:water_source").liquid_range, 7);
  EXPECT_EQ(def("vkt_core:lava_source").liquid_range, 3);
  EXPECT_FALSE(def("vkt_core:lava_source").liquid_renewable);
  EXPECT_EQ(def("vkt_core:water_flowing").liquid_alternative_source, "vkt_core:water_source");
  EXPECT_EQ(def("vkt_core:realm_barrier").damage_per_second, 8);
  EXPECT_FALSE(def("vkt_core:snow").walkable);
  EXPECT_TRUE(def("vkt_core:snow_2").walkable);
  EXPECT_TRUE(def("vkt_core:snow_3").buildable_to);
  // Index 4 is the box's upper y. A layer is 2/16 high, so four reach 8/16 above the bottom at
  // -0.5, which puts the top at 0.
  EXPECT_DOUBLE_EQ(def("vkt_core:snow_4").node_box.fixed.at(0)[4], -0.5 + 8.0 / 16);
  EXPECT_DOUBLE_EQ(def("vkt_core:grass_path").node_box.fixed.at(0)[4], 0.4375);
  EXPECT_EQ(def("vkt_core:dirt_with_grass_snow").field<int>("_vkt_grass_palette_index", -1), 0);
  EXPECT_EQ(def("vkt_core:dirt_with_dry_grass_snow").field<int>("_vkt_grass_palette_index", -1), 1);
  EXPECT_EQ(def("vkt_core:dirt_with_grass_snow").field<std::string>("_vkt_snowless", ""), "vkt_core:dirt_with_grass");
  // The default is true here, so the check passes only if the field is really set to false.
  EXPECT_FALSE(def("vkt_core:podzol_snow").field<bool>("_doc_items_create_entry", true));
  EXPECT_FALSE(def("vkt_core:granite_smooth").is_ground_content);
  EXPECT_TRUE(def("vkt_core:granite").is_ground_content);
  // The texts go through the module's domain with their placeholders kept.
  auto messages = def("vkt_core:lava_source").custom.at("_vkt_node_death_message");
  EXPECT_EQ(messages.at(0), "@1 melted in lava.");
}

TEST_F(Catalogue, DigTimePassDerivesSolidOpaqueAndDigGroups) {
  // Expected outcomes of the pass for one node. The three are independent: ice is solid but not
  // opaque, and bedrock is both but has no dig group.
  struct Case {
    const char* name;
    bool solid, opaque, dig;
  };
  const Case cases[] = {
      {"vkt_core:stone", true, true, true},          {"vkt_core:grass_path", false, false, true},
      {"vkt_core:snow", false, false, true},         {"vkt_core:snow_7", false, false, true},
      {"vkt_core:snow_8", true, false, true},        {"vkt_core:stone_with_redstone_lit", true, false, true},
      {"vkt_core:ice", true, false, true},           {"vkt_core:packed_ice", true, true, true},
      {"vkt_core:bedrock", true, true, false},       {"vkt_core:barrier", false, false, false},
      {"vkt_core:dirt_with_grass_snow", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ItemDef& d = def(c.name);
    EXPECT_EQ(d.group("solid") != 0, c.solid);
    EXPECT_EQ(d.group("opaque") != 0, c.opaque);
    EXPECT_EQ(has_dig_group(d), c.dig);
  }
  // Stone is dug by every pickaxe material, dirt also by the shovels.
  for (const char* m : {"wood", "gold", "stone", "iron", "diamond"}) {
    // The group name is built from tool and material, for example pickaxey_dig_wood; the assertion
    // wants only some rating other than 0.
    EXPECT_NE(def("vkt_core:stone").group(std::string("pickaxey_dig_") + m), 0) << m;
    EXPECT_NE(def("vkt_core:dirt").group(std::string("shovely_dig_") + m), 0) << m;
  }
}

TEST_F(Catalogue, DropListsGiveOneEntryWithTheirChances) {
  // Each map counts outcomes by the size of the dropped stack. Key 0 stands for no drop and -1 for
  // an item other than the expected one.
  std::map<int, int> lapis, redstone, gravel, sticks;
  // With 6000 draws a share of 0.5 has a standard deviation of about 0.0065, so the tolerance of
  // 0.03 is more than four of them wide; fewer draws would make chance failures likelier.
  const int n = 6000;
  for (int i = 0; i < n; ++i) {
    auto one = [&](const char* name, std::map<int, int>& tally, const char* item) {
      auto drops = world().node_drops(Node{name});
      ASSERT_LE(drops.size(), 1u) << name;
      // The comma expression counts the empty drop and yields void. The lambda has to return void
      // because ASSERT_LE leaves it with a bare return.
      if (drops.empty()) return ++tally[0], void();
      if (drops[0].name() == item) ++tally[drops[0].count()];
      else ++tally[-1];
    };
    one("vkt_core:stone_with_lapis", lapis, "vkt_dye:blue");
    one("vkt_core:stone_with_redstone", redstone, "mesecons:redstone");
    one("vkt_core:gravel", gravel, "vkt_core:flint");
    one("vkt_core:deadbush", sticks, "vkt_core:stick");
  }
  // Indexing a map adds a missing key with count 0, so the size checks for lapis and redstone have
  // to come before the first share read from the same map.
  auto share = [&](std::map<int, int>& t, int k) { return double(t[k]) / n; };
  EXPECT_EQ(lapis.size(), 5u);
  EXPECT_NEAR(share(lapis, 8), 0.2, 0.03);
  // 256/625 is (4/5)^4, about 0.41: what is left when four tries at 1 in 5 all miss. The first of
  // those tries is the 0.2 for a stack of eight.
  EXPECT_NEAR(share(lapis, 4), 256.0 / 625, 0.03);
  EXPECT_EQ(redstone.size(), 2u);
  EXPECT_NEAR(share(redstone, 4), 0.5, 0.03);
  EXPECT_NEAR(share(gravel, 1), 0.1, 0.02); // flint; the rest is gravel itself
  EXPECT_NEAR(share(gravel, -1), 0.9, 0.02);
  EXPECT_NEAR(share(sticks, 2), 0.5, 0.03);
  EXPECT_NEAR(share(sticks, 1), 0.25, 0.03);
  EXPECT_NEAR(share(sticks, 0), 0.25, 0.03);
}

TEST_F(Catalogue, StainedGlassRecipesTakeTheirDyes) {
  // Dye and glass names don't line up: dark_green makes glass_green while green makes glass_lime,
  // and grey makes glass_silver.
  const std::pair<const char*, const char*> cases[] = {{"vkt_dye:dark_green", "vkt_core:glass_green 8"},
                                                       {"vkt_dye:green", "vkt_core:glass_lime 8"},
                                                       {"vkt_dye:grey", "vkt_core:glass_silver 8"},
                                                       {"vkt_dye:dark_grey", "vkt_core:glass_gray 8"}};
  for (const auto& [dye, out] : cases) {
    CraftGrid grid;
    // Index 4 is the middle of the nine cells, so eight glass surround the dye and eight stained
    // ones come out.
    for (int i = 0; i < 9; ++i) grid.items.emplace_back(i == 4 ? dye : "vkt_core:glass");
    EXPECT_EQ(ts.api().crafts().craft(grid).item.to_string(), out) << dye;
  }
}

TEST_F(Catalogue, HelpAliasesLeadVariantsToTheirMainEntry) {
  Doc* doc = find_doc(ts.api());
  ASSERT_NE(doc, nullptr);
  auto& aliases = doc->data.aliases["nodes"];
  const std::pair<const char*, const char*> cases[] = {
      {"vkt_core:dirt_with_dry_grass", "vkt_core:dirt_with_grass"},
      {"vkt_core:dirt_with_dry_grass_snow", "vkt_core:dirt_with_grass"},
      {"vkt_core:dirt_with_grass_snow", "vkt_core:dirt_with_grass"},
      {"vkt_core:podzol_snow", "vkt_core:podzol"},
      {"vkt_core:frosted_ice_3", "vkt_core:frosted_ice_0"},
      {"vkt_core:snow_8", "vkt_core:snow"},
      {"vkt_core:stone_with_redstone_lit", "vkt_core:stone_with_redstone"},
      {"vkt_core:lava_flowing", "vkt_core:lava_source"},
  };
  for (const auto& [alias, target] : cases) {
    // The alias must be known to exist before it is indexed, because indexing would add an empty
    // entry.
    ASSERT_TRUE(aliases.count(alias)) << alias;
    EXPECT_EQ(aliases[alias].entry_id, target) << alias;
  }
}
