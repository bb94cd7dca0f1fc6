/*
 * Compares the registered base catalogue with tables of expected rows, in both directions.
 * listed_rows holds rows written out by hand and pattern_rows builds the regular ones from smaller
 * tables; the test joins them, looks each name up and compares description and groups exactly. It
 * then goes through the whole registry and reports any default: item without a row. Adding,
 * renaming or regrouping an item in the catalogue therefore needs a matching change here, in
 * whichever of the two sources covers it.
 */
#include <gtest/gtest.h>

#include <set>

#include "catalogue_fixture.h"

using namespace vk;

namespace {

// One expected item. The two pointers do not own their text, so what they point to must outlive
// the row. String literals do so by themselves, while names built at run time need storage of
// their own, as in pattern_rows.
struct Row {
  const char* name;
  const char* description;
  // The complete set, not a minimum: a group the item has beyond these fails the comparison, and
  // so does a different rating. An empty set, as for the ingots, demands an item without groups.
  Groups groups;
};

// Names, descriptions and complete group sets, as the catalogue tables list them.
const std::vector<Row>& listed_rows() {
  // Built on the first call and kept for the rest of the run, which lets the function return a
  // reference. A caller that wants to add rows copies the vector first.
  static const std::vector<Row> rows = {
      {"default:stone", "Stone", {{"cracky", 3}, {"stone", 1}}},
      {"default:cobble", "Cobblestone", {{"cracky", 3}, {"stone", 2}}},
      {"default:stonebrick", "Stone Brick", {{"cracky", 2}, {"stone", 1}}},
      {"default:stone_block", "Stone Block", {{"cracky", 2}, {"stone", 1}}},
      {"default:mossycobble", "Mossy Cobblestone", {{"cracky", 3}, {"stone", 1}}},
      {"default:desert_stone", "Desert Stone", {{"cracky", 3}, {"stone", 1}}},
      {"default:desert_cobble", "Desert Cobblestone", {{"cracky", 3}, {"stone", 2}}},
      {"default:desert_stonebrick", "Desert Stone Brick", {{"cracky", 2}, {"stone", 1}}},
      {"default:desert_stone_block", "Desert Stone Block", {{"cracky", 2}, {"stone", 1}}},
      {"default:sandstone", "Sandstone", {{"crumbly", 1}, {"cracky", 3}}},
      {"default:sandstonebrick", "Sandstone Brick", {{"cracky", 2}}},
      {"default:sandstone_block", "Sandstone Block", {{"cracky", 2}}},
      {"default:desert_sandstone", "Desert Sandstone", {{"crumbly", 1}, {"cracky", 3}}},
      {"default:desert_sandstone_brick", "Desert Sandstone Brick", {{"cracky", 2}}},
      {"default:desert_sandstone_block", "Desert Sandstone Block", {{"cracky", 2}}},
      {"default:silver_sandstone", "Silver Sandstone", {{"crumbly", 1}, {"cracky", 3}}},
      {"default:silver_sandstone_brick", "Silver Sandstone Brick", {{"cracky", 2}}},
      {"default:silver_sandstone_block", "Silver Sandstone Block", {{"cracky", 2}}},
      {"default:obsidian", "Obsidian", {{"cracky", 1}, {"level", 2}}},
      {"default:obsidianbrick", "Obsidian Brick", {{"cracky", 1}, {"level", 2}}},
      {"default:obsidian_block", "Obsidian Block", {{"cracky", 1}, {"level", 2}}},
      {"default:dirt", "Dirt", {{"crumbly", 3}, {"soil", 1}}},
      {"default:dirt_with_grass", "Dirt with Grass", {{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}}},
      {"default:dirt_with_grass_footsteps", "Dirt with Grass and Footsteps", {{"crumbly", 3}, {"soil", 1}, {"not_in_creative_inventory", 1}}},
      {"default:dirt_with_dry_grass", "Dirt with Dry Grass", {{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}}},
      {"default:dirt_with_snow", "Dirt with Snow", {{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}, {"snowy", 1}}},
      {"default:dirt_with_rainforest_litter", "Dirt with Rainforest Litter", {{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}}},
      {"default:dirt_with_coniferous_litter", "Dirt with Coniferous Litter", {{"crumbly", 3}, {"soil", 1}, {"spreading_dirt_type", 1}}},
      {"default:permafrost", "Permafrost", {{"cracky", 3}}},
      {"default:permafrost_with_stones", "Permafrost with Stones", {{"cracky", 3}}},
      {"default:permafrost_with_moss", "Permafrost with Moss", {{"cracky", 3}}},
      {"default:sand", "Sand", {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}}},
      {"default:desert_sand", "Desert Sand", {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}}},
      {"default:silver_sand", "Silver Sand", {{"crumbly", 3}, {"falling_node", 1}, {"sand", 1}}},
      {"default:gravel", "Gravel", {{"crumbly", 2}, {"falling_node", 1}}},
      {"default:clay", "Clay", {{"crumbly", 3}}},
      {"default:snow", "Snow", {{"crumbly", 3}, {"falling_node", 1}, {"snowy", 1}}},
      {"default:snowblock", "Snow Block", {{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}}},
      {"default:ice", "Ice", {{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}}},
      {"default:cave_ice", "Cave Ice", {{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}, {"not_in_creative_inventory", 1}}},
      {"default:apple", "Apple", {{"fleshy", 3}, {"dig_immediate", 3}, {"flammable", 2}, {"leafdecay", 3}, {"leafdecay_drop", 1}, {"food_apple", 1}}},
      {"default:apple_mark", "Apple Marker", {{"not_in_creative_inventory", 1}}},
      {"default:stone_with_coal", "Coal Ore", {{"cracky", 3}}},
      {"default:coalblock", "Coal Block", {{"cracky", 3}}},
      {"default:stone_with_iron", "Iron Ore", {{"cracky", 2}}},
      {"default:steelblock", "Steel Block", {{"cracky", 1}, {"level", 2}}},
      {"default:stone_with_copper", "Copper Ore", {{"cracky", 2}}},
      {"default:copperblock", "Copper Block", {{"cracky", 1}, {"level", 2}}},
      {"default:stone_with_tin", "Tin Ore", {{"cracky", 2}}},
      {"default:tinblock", "Tin Block", {{"cracky", 1}, {"level", 2}}},
      {"default:bronzeblock", "Bronze Block", {{"cracky", 1}, {"level", 2}}},
      {"default:stone_with_mese", "Mese Ore", {{"cracky", 1}}},
      {"default:mese", "Mese Block", {{"cracky", 1}, {"level", 2}}},
      {"default:stone_with_gold", "Gold Ore", {{"cracky", 2}}},
      {"default:goldblock", "Gold Block", {{"cracky", 1}}},
      {"default:stone_with_diamond", "Diamond Ore", {{"cracky", 1}}},
      {"default:diamondblock", "Diamond Block", {{"cracky", 1}, {"level", 3}}},
      {"default:cactus", "Cactus", {{"choppy", 3}}},
      {"default:large_cactus_seedling", "Large Cactus Seedling", {{"choppy", 3}, {"dig_immediate", 3}, {"attached_node", 1}}},
      {"default:papyrus", "Papyrus", {{"snappy", 3}, {"flammable", 2}}},
      {"default:dry_shrub", "Dry Shrub", {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}}},
      {"default:junglegrass", "Jungle Grass", {{"snappy", 3}, {"flora", 1}, {"attached_node", 1}, {"flammable", 1}}},
      {"default:ladder_wood", "Wooden Ladder", {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"flammable", 2}}},
      {"default:ladder_steel", "Steel Ladder", {{"cracky", 2}}},
      {"default:glass", "Glass", {{"cracky", 3}, {"oddly_breakable_by_hand", 3}}},
      {"default:obsidian_glass", "Obsidian Glass", {{"cracky", 3}}},
      {"default:brick", "Brick Block", {{"cracky", 3}}},
      {"default:meselamp", "Mese Lamp", {{"cracky", 3}, {"oddly_breakable_by_hand", 3}}},
      {"default:mese_post_light", "Mese Post Light", {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:cloud", "Cloud", {{"not_in_creative_inventory", 1}}},
      {"default:stick", "Stick", {{"stick", 1}, {"flammable", 2}}},
      {"default:paper", "Paper", {{"flammable", 3}}},
      {"default:book", "Book", {{"book", 1}, {"flammable", 3}}},
      {"default:book_written", "Book With Text", {{"book", 1}, {"not_in_creative_inventory", 1}, {"flammable", 3}}},
      {"default:coal_lump", "Coal Lump", {{"coal", 1}, {"flammable", 1}}},
      {"default:iron_lump", "Iron Lump", {}},
      {"default:copper_lump", "Copper Lump", {}},
      {"default:tin_lump", "Tin Lump", {}},
      {"default:mese_crystal", "Mese Crystal", {}},
      {"default:gold_lump", "Gold Lump", {}},
      {"default:diamond", "Diamond", {}},
      {"default:clay_lump", "Clay Lump", {}},
      {"default:steel_ingot", "Steel Ingot", {}},
      {"default:copper_ingot", "Copper Ingot", {}},
      {"default:tin_ingot", "Tin Ingot", {}},
      {"default:bronze_ingot", "Bronze Ingot", {}},
      {"default:gold_ingot", "Gold Ingot", {}},
      {"default:mese_crystal_fragment", "Mese Crystal Fragment", {}},
      {"default:clay_brick", "Clay Brick", {}},
      {"default:obsidian_shard", "Obsidian Shard", {}},
      {"default:flint", "Flint", {}},
      {"default:blueberries", "Blueberries", {}},
      {"default:sign_wall_wood", "Wooden Sign", {{"choppy", 2}, {"attached_node", 1}, {"flammable", 2}, {"oddly_breakable_by_hand", 3}}},
      {"default:sign_wall_steel", "Steel Sign", {{"cracky", 2}, {"attached_node", 1}}},
      {"default:water_source", "Water Source", {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}}},
      {"default:water_flowing", "Flowing Water", {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}, {"not_in_creative_inventory", 1}}},
      {"default:river_water_source", "River Water Source", {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}}},
      {"default:river_water_flowing", "Flowing River Water", {{"water", 3}, {"liquid", 3}, {"cools_lava", 1}, {"not_in_creative_inventory", 1}}},
      {"default:lava_source", "Lava Source", {{"lava", 3}, {"liquid", 2}, {"igniter", 1}}},
      {"default:lava_flowing", "Flowing Lava", {{"lava", 3}, {"liquid", 2}, {"igniter", 1}, {"not_in_creative_inventory", 1}}},
      {"default:coral_green", "Green Coral", {{"snappy", 3}}},
      {"default:coral_pink", "Pink Coral", {{"snappy", 3}}},
      {"default:coral_cyan", "Cyan Coral", {{"snappy", 3}}},
      {"default:coral_brown", "Brown Coral", {{"cracky", 3}}},
      {"default:coral_orange", "Orange Coral", {{"cracky", 3}}},
      {"default:coral_skeleton", "Coral Skeleton", {{"cracky", 3}}},
      {"default:sand_with_kelp", "Kelp", {{"snappy", 3}}},
  };
  return rows;
}

// The trunk, planks, leaves and sapling of one tree, from which pattern_rows makes four rows.
struct Species {
  // All eight have the same type, so the compiler does not notice strings given in the wrong
  // order; each name is followed by its description.
  const char *trunk, *trunk_d, *planks, *planks_d, *leaves, *leaves_d, *sapling, *sapling_d;
  // wood is the rating of both choppy and flammable for trunk and planks. sapling_flammable is a
  // separate number for the sapling, even though it equals wood in the five rows below.
  int wood, sapling_flammable;
};

// A species added here adds four expected items, and the catalogue must register all of them. Pine
// and aspen are rated 3 where the other trees have 2.
const Species kSpecies[] = {
    {"default:tree", "Apple Tree", "default:wood", "Apple Wood Planks", "default:leaves", "Apple Tree Leaves",
     "default:sapling", "Apple Tree Sapling", 2, 2},
    {"default:jungletree", "Jungle Tree", "default:junglewood", "Jungle Wood Planks", "default:jungleleaves",
     "Jungle Tree Leaves", "default:junglesapling", "Jungle Tree Sapling", 2, 2},
    {"default:pine_tree", "Pine Tree", "default:pine_wood", "Pine Wood Planks", "default:pine_needles",
     "Pine Needles", "default:pine_sapling", "Pine Tree Sapling", 3, 3},
    {"default:acacia_tree", "Acacia Tree", "default:acacia_wood", "Acacia Wood Planks", "default:acacia_leaves",
     "Acacia Tree Leaves", "default:acacia_sapling", "Acacia Tree Sapling", 2, 2},
    {"default:aspen_tree", "Aspen Tree", "default:aspen_wood", "Aspen Wood Planks", "default:aspen_leaves",
     "Aspen Tree Leaves", "default:aspen_sapling", "Aspen Tree Sapling", 3, 3},
};

// The rows that follow a pattern: trees, grasses, fences and rails.
std::vector<Row> pattern_rows() {
  // Forty-eight rows come out: 20 from the species, 1 for the emergent jungle sapling, 16 from the
  // plant heights, 10 fences and rails, and the bookshelf.
  std::vector<Row> rows;
  for (const auto& s : kSpecies) {
    // For pine, wood is 3, so default:pine_tree is expected with choppy 3 and flammable 3, next to
    // the fixed tree 1 and oddly_breakable_by_hand 1.
    rows.push_back({s.trunk, s.trunk_d,
                    {{"tree", 1}, {"choppy", s.wood}, {"oddly_breakable_by_hand", 1}, {"flammable", s.wood}}});
    // Planks share the wood rating with the trunk but carry the group wood instead of tree, and
    // have oddly_breakable_by_hand 2 instead of 1.
    rows.push_back({s.planks, s.planks_d,
                    {{"choppy", s.wood}, {"oddly_breakable_by_hand", 2}, {"flammable", s.wood}, {"wood", 1}}});
    rows.push_back({s.leaves, s.leaves_d, {{"snappy", 3}, {"leafdecay", 3}, {"flammable", 2}, {"leaves", 1}}});
    rows.push_back({s.sapling, s.sapling_d,
                    {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", s.sapling_flammable}, {"attached_node", 1},
                     {"sapling", 1}}});
  }
  // Added singly because a species row would also demand a trunk, planks and leaves, and the
  // tables list none for this tree.
  rows.push_back({"default:emergent_jungle_sapling", "Emergent Jungle Tree Sapling",
                  {{"snappy", 2}, {"dig_immediate", 3}, {"flammable", 2}, {"attached_node", 1}, {"sapling", 1}}});
  // A plant registered once per height, under the prefix plus a number, with one description for
  // all its heights.
  struct Family {
    const char* prefix;
    // The highest number used; counting starts at 1, so 5 stands for the names ending in 1 to 5.
    int heights;
    const char* description;
    Groups groups;
  };
  const Family families[] = {
      {"default:grass_", 5, "Grass", {{"snappy", 3}, {"flora", 1}, {"attached_node", 1}, {"grass", 1}, {"flammable", 1}}},
      {"default:dry_grass_", 5, "Dry Grass",
       {{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}, {"dry_grass", 1}}},
      {"default:fern_", 3, "Fern", {{"snappy", 3}, {"flammable", 3}, {"flora", 1}, {"attached_node", 1}}},
      {"default:marram_grass_", 3, "Marram Grass", {{"snappy", 3}, {"flammable", 3}, {"attached_node", 1}}},
  };
  static std::vector<std::string> names; // keeps the built names alive for the rows
  // The rows keep c_str pointers into these strings. If the vector had to grow, the strings would
  // move and the pointers could dangle, above all for short text stored inside the string object.
  // One call adds 5 + 5 + 3 + 3 = 16 names, well within 64. The vector is static and is not
  // cleared, so a further call adds 16 more; the reserve must cover the total.
  names.reserve(64);
  for (const auto& f : families)
    for (int h = 1; h <= f.heights; ++h) {
      names.push_back(f.prefix + std::to_string(h));
      // A copy, because families is const and the next height has to start again from the plain
      // groups.
      Groups g = f.groups;
      // default:fern_1 is expected without this group, default:fern_2 and default:fern_3 with it.
      if (h > 1) g["not_in_creative_inventory"] = 1;
      // back() is the name just built, so the row must be made before the next name is pushed; the
      // description is a literal and needs no such storage.
      rows.push_back({names.back().c_str(), f.description, g});
    }
  // Written out rather than derived from the wood, because the ratings do not follow one rule: the
  // aspen fence has flammable 3 and the aspen rail 2. The fence group, common to all ten, is added
  // below.
  const Row fences[] = {
      {"default:fence_wood", "Apple Wood Fence", {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:fence_acacia_wood", "Acacia Wood Fence", {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:fence_junglewood", "Jungle Wood Fence", {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:fence_pine_wood", "Pine Wood Fence", {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}},
      {"default:fence_aspen_wood", "Aspen Wood Fence", {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}},
      {"default:fence_rail_wood", "Apple Wood Fence Rail",
       {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:fence_rail_acacia_wood", "Acacia Wood Fence Rail",
       {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:fence_rail_junglewood", "Jungle Wood Fence Rail",
       {{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
      {"default:fence_rail_pine_wood", "Pine Wood Fence Rail",
       {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}},
      {"default:fence_rail_aspen_wood", "Aspen Wood Fence Rail",
       {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}},
  };
  // By value, since fences is const and each row gets one more group before it is stored.
  for (Row r : fences) {
    r.groups["fence"] = 1;
    rows.push_back(r);
  }
  rows.push_back({"default:bookshelf", "Bookshelf", {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}}});
  return rows;
}

} // namespace

TEST(BaseCatalogue, EveryItemWithItsDescriptionAndGroups) {
  test::Catalogue c;
  // Copied, so the pattern rows are not appended to the static table.
  std::vector<Row> rows = listed_rows();
  for (const auto& r : pattern_rows()) rows.push_back(r);
  // Filled while the rows are checked; the second loop needs it complete.
  std::set<std::string> listed;
  for (const auto& r : rows) {
    // Adds the item's name to every failure in this pass, as the checks themselves do not print
    // it.
    SCOPED_TRACE(r.name);
    listed.insert(r.name);
    const ItemDef* d = c.ts.api().items().find(r.name);
    // Ends the whole test at the first missing item, since d is dereferenced next; the search for
    // unlisted items then does not run.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->description, r.description);
    EXPECT_EQ(d->groups, r.groups);
  }
  // Nothing registered under "default:" that the tables do not list.
  for (const ItemDef* d : c.ts.api().items().all()) {
    // rfind from position 0 can match only at the start, so this is a prefix test; names with
    // another prefix are skipped.
    if (d->name.rfind("default:", 0) == 0) {
      EXPECT_TRUE(listed.count(d->name)) << "unlisted: " << d->name;
    }
  }
}
