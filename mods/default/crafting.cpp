/*
 * Turns tables of item names into crafting, cooking, fuel and repair recipes and hands them to the
 * craft registry. The shaped recipes come from one function per family, each returning a fresh
 * list in which small grid helpers build the repeated layouts. The single entry point moves those
 * lists into the registry, then adds the shapeless, repair, cooking and fuel entries from constant
 * tables. Item names are plain strings throughout, so the compiler does not catch a misspelt one.
 */
#include "mods/default/crafting.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"

namespace vk {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Ingredients starting with "group:" name an item group, the others one exact item. These strings
// are built at start-up in the order they are written, and kShapeless further down copies kSteel,
// so they must stay above it.
const std::string kWood = "group:wood", kStick = "group:stick", kStone = "group:stone";
const std::string kSteel = "default:steel_ingot", kMese = "default:mese_crystal";

Rows one(const std::string& a) { return {{a}}; }
Rows square2(const std::string& a) { return {{a, a}, {a, a}}; }
Rows square3(const std::string& a) { return {{a, a, a}, {a, a, a}, {a, a, a}}; }
// Eight of `a` around one centre cell. An empty `centre` leaves that cell of the grid empty, it
// does not shrink the recipe.
Rows ring(const std::string& a, const std::string& centre) { return {{a, a, a}, {a, centre, a}, {a, a, a}}; }

// One grid recipe. The output is an item name with an optional count after a space, so
// "default:stick 4" yields four and a bare name yields one. Rows run from top to bottom, and ""
// marks a cell that has to be kept in the layout, as beside the stick under a sign.
struct Shaped {
  std::string output;
  Rows rows;
};

// Planks, sticks, signs and the torch.
std::vector<Shaped> wood_recipes() {
  // A tree trunk gives four planks but a bush stem only one. Sticks and wooden signs ask for the
  // wood group, so they need no row per species.
  return {
      {"default:wood 4", one("default:tree")},
      {"default:junglewood 4", one("default:jungletree")},
      {"default:pine_wood 4", one("default:pine_tree")},
      {"default:acacia_wood 4", one("default:acacia_tree")},
      {"default:aspen_wood 4", one("default:aspen_tree")},
      {"default:wood", one("default:bush_stem")},
      {"default:acacia_wood", one("default:acacia_bush_stem")},
      {"default:pine_wood", one("default:pine_bush_stem")},
      {"default:stick 4", one(kWood)},
      {"default:sign_wall_steel 3", {{kSteel, kSteel, kSteel}, {kSteel, kSteel, kSteel}, {"", kStick, ""}}},
      {"default:sign_wall_wood 3", {{kWood, kWood, kWood}, {kWood, kWood, kWood}, {"", kStick, ""}}},
      {"default:torch 4", {{"default:coal_lump"}, {kStick}}},
  };
}

// One pick, shovel, axe and sword per material, in that order.
std::vector<Shaped> tool_recipes() {
  // `id` becomes the ending of the tool names, and `item` is what the head is made of, either a
  // group or an exact item.
  struct Material {
    const char* id;
    std::string item;
  };
  const Material materials[] = {
      {"wood", kWood}, {"stone", kStone}, {"steel", kSteel},
      {"bronze", "default:bronze_ingot"}, {"mese", kMese}, {"diamond", "default:diamond"},
  };
  std::vector<Shaped> out;
  // For {"stone", kStone} the suffix is "_stone", so the first recipe makes "default:pick_stone"
  // from three stones over a column of two sticks. Six materials with four tools each give 24
  // recipes.
  for (const auto& [id, m] : materials) {
    const std::string s = kStick, suffix = std::string("_") + id;
    out.push_back({"default:pick" + suffix, {{m, m, m}, {"", s, ""}, {"", s, ""}}});
    out.push_back({"default:shovel" + suffix, {{m}, {s}, {s}}});
    // The grid is two cells wide with the handle in the right column. Only this orientation is
    // listed here, not its mirror image.
    out.push_back({"default:axe" + suffix, {{m, m}, {m, s}, {"", s}}});
    out.push_back({"default:sword" + suffix, {{m}, {m}, {s}}});
  }
  return out;
}

// The skeleton key, the chests and the furnace.
std::vector<Shaped> container_recipes() {
  // The two chests differ only in the centre cell: eight planks around nothing make the plain one,
  // and a steel ingot in the middle makes the locked one.
  return {
      {"default:skeleton_key", one("default:gold_ingot")},
      {"default:chest", ring(kWood, "")},
      {"default:chest_locked", ring(kWood, kSteel)},
      {"default:furnace", ring(kStone, "")},
  };
}

struct Shapeless {
  const char* output;
  std::vector<std::string> items;
};

// A plain chest and a steel ingot, in any arrangement, make a locked chest.
const Shapeless kShapeless[] = {
    {"default:chest_locked", {"default:chest", kSteel}},
};

// Each storage block from a 3x3 of its unit, and 9 units back from the block.
std::vector<Shaped> storage_recipes() {
  // An item may be the block of one row and the unit of another: nine fragments make a mese
  // crystal and nine crystals make a mese block, so a block is worth 81 fragments.
  const std::pair<const char*, const char*> blocks[] = {
      {"default:coalblock", "default:coal_lump"},
      {"default:steelblock", "default:steel_ingot"},
      {"default:copperblock", "default:copper_ingot"},
      {"default:tinblock", "default:tin_ingot"},
      {"default:bronzeblock", "default:bronze_ingot"},
      {"default:goldblock", "default:gold_ingot"},
      {"default:diamondblock", "default:diamond"},
      {"default:mese", "default:mese_crystal"},
      {"default:mese_crystal", "default:mese_crystal_fragment"},
      {"default:obsidian", "default:obsidian_shard"},
      {"default:snowblock", "default:snow"},
  };
  std::vector<Shaped> out;
  // Both directions use the same factor of nine, so packing and unpacking neither gains nor loses
  // items. For coal, nine lumps make one block, and one block makes "default:coal_lump 9".
  for (const auto& [block, unit] : blocks) {
    out.push_back({block, square3(unit)});
    out.push_back({std::string(unit) + " 9", one(block)});
  }
  // Bronze: eight copper around one tin.
  out.push_back({"default:bronze_ingot 9", ring("default:copper_ingot", "default:tin_ingot")});
  return out;
}

// Builds the recipes for sandstone, cut stone and clay. Four loose sand pack into one sandstone
// and unpack into four again, while bricks and blocks are one for one: four sandstone make four
// bricks and nine make nine blocks. No recipe here turns the sandstone or stone bricks and blocks
// back.
std::vector<Shaped> sand_and_stone_recipes() {
  struct Sand {
    const char *loose, *compact, *brick, *block;
  };
  // Names are written out in full because they follow no single pattern: "default:sandstonebrick"
  // has no underscore before "brick", but "default:desert_sandstone_brick" has.
  const Sand sands[] = {
      {"default:sand", "default:sandstone", "default:sandstonebrick", "default:sandstone_block"},
      {"default:desert_sand", "default:desert_sandstone", "default:desert_sandstone_brick",
       "default:desert_sandstone_block"},
      {"default:silver_sand", "default:silver_sandstone", "default:silver_sandstone_brick",
       "default:silver_sandstone_block"},
  };
  std::vector<Shaped> out;
  for (const Sand& s : sands) {
    out.push_back({s.compact, square2(s.loose)});
    out.push_back({std::string(s.loose) + " 4", one(s.compact)});
    out.push_back({std::string(s.brick) + " 4", square2(s.compact)});
    out.push_back({std::string(s.block) + " 9", square3(s.compact)});
  }
  // Each row holds the source, its brick and its block, in the order the loop below unpacks them.
  const std::array<std::array<const char*, 3>, 3> stones = {{
      {"default:stone", "default:stonebrick", "default:stone_block"},
      {"default:desert_stone", "default:desert_stonebrick", "default:desert_stone_block"},
      {"default:obsidian", "default:obsidianbrick", "default:obsidian_block"},
  }};
  for (const auto& [source, brick, block] : stones) {
    out.push_back({std::string(brick) + " 4", square2(source)});
    out.push_back({std::string(block) + " 9", square3(source)});
  }
  // Clay and brick both convert at four to one in either direction. The step from lump to clay
  // brick is in the cooking table.
  out.push_back({"default:clay", square2("default:clay_lump")});
  out.push_back({"default:clay_lump 4", one("default:clay")});
  out.push_back({"default:brick", square2("default:clay_brick")});
  out.push_back({"default:clay_brick 4", one("default:brick")});
  return out;
}

// Collects the recipes that fit no family. Some feed each other: three papyrus make a paper and
// three papers a book, so the three books in a bookshelf cost 27 papyrus. Both ladders use the
// same seven-cell shape, but steel yields 15 where sticks yield 5.
std::vector<Shaped> misc_recipes() {
  const std::string paper = "default:paper", glass = "default:glass", cactus = "default:cactus";
  return {
      {"default:paper", {{"default:papyrus", "default:papyrus", "default:papyrus"}}},
      {"default:book", {{paper}, {paper}, {paper}}},
      {"default:bookshelf", {{kWood, kWood, kWood}, {"default:book", "default:book", "default:book"}, {kWood, kWood, kWood}}},
      {"default:ladder_wood 5", {{kStick, "", kStick}, {kStick, kStick, kStick}, {kStick, "", kStick}}},
      {"default:ladder_steel 15", {{kSteel, "", kSteel}, {kSteel, kSteel, kSteel}, {kSteel, "", kSteel}}},
      {"default:meselamp", {{glass}, {kMese}}},
      {"default:mese_post_light 3", {{"", glass, ""}, {kMese, kMese, kMese}, {"", kWood, ""}}},
      {"default:emergent_jungle_sapling", square3("default:junglesapling")},
      {"default:large_cactus_seedling", {{"", cactus, ""}, {cactus, cactus, cactus}, {"", cactus, ""}}},
  };
}

// Rows are filled by position, input before output, the reverse of the recipe structs above.
struct Cooking {
  const char* input;
  const char* output;
  double time; // 0: the registry's default
};

// A skeleton key is crafted from one gold ingot and is used up in cutting a key, so smelting
// either one returns that ingot. These two rows set their own time.
constexpr Cooking kCooking[] = {
    {"group:sand", "default:glass", 0},
    {"default:obsidian_shard", "default:obsidian_glass", 0},
    {"default:cobble", "default:stone", 0},
    {"default:mossycobble", "default:stone", 0},
    {"default:desert_cobble", "default:desert_stone", 0},
    {"default:iron_lump", "default:steel_ingot", 0},
    {"default:copper_lump", "default:copper_ingot", 0},
    {"default:tin_lump", "default:tin_ingot", 0},
    {"default:gold_lump", "default:gold_ingot", 0},
    {"default:clay_lump", "default:clay_brick", 0},
    {"default:skeleton_key", "default:gold_ingot", 5},
    {"default:key", "default:gold_ingot", 5},
};

// The input may be an item or a group. Values are set against the recipes: a coal block burns for
// 370 where its nine lumps give 360, and an aspen trunk for 22 where its four planks give 20.
struct Fuel {
  const char* input;
  double burntime;
};

// Along aspen, pine, apple, acacia, jungle the burn times never fall; the
// apple tree's trunk, planks and sapling burn through their group entry.
constexpr Fuel kFuel[] = {
    {"default:aspen_tree", 22}, {"default:pine_tree", 26}, {"group:tree", 30},
    {"default:acacia_tree", 34}, {"default:jungletree", 38},
    {"default:aspen_wood", 5}, {"default:pine_wood", 6}, {"group:wood", 7},
    {"default:acacia_wood", 8}, {"default:junglewood", 9},
    {"default:aspen_sapling", 4}, {"default:pine_sapling", 5}, {"group:sapling", 5},
    {"default:acacia_sapling", 6}, {"default:junglesapling", 6},
    {"default:fence_aspen_wood", 5}, {"default:fence_pine_wood", 6}, {"default:fence_wood", 7},
    {"default:fence_acacia_wood", 8}, {"default:fence_junglewood", 9},
    {"default:fence_rail_aspen_wood", 3}, {"default:fence_rail_pine_wood", 4}, {"default:fence_rail_wood", 5},
    {"default:fence_rail_acacia_wood", 6}, {"default:fence_rail_junglewood", 7},
    {"default:pine_bush_stem", 6}, {"default:bush_stem", 7}, {"default:acacia_bush_stem", 8},
    {"default:pine_bush_sapling", 2}, {"default:bush_sapling", 3}, {"default:acacia_bush_sapling", 4},
    {"default:emergent_jungle_sapling", 7},
    {"group:leaves", 4},
    {"group:stick", 1},
    {"default:junglegrass", 3},
    {"default:grass_1", 2},
    {"default:dry_grass_1", 2},
    {"default:fern_1", 2},
    {"default:marram_grass_1", 2},
    {"default:dry_shrub", 2},
    {"default:papyrus", 3},
    {"default:cactus", 15},
    {"default:large_cactus_seedling", 5},
    {"default:paper", 1},
    {"default:book", 3},
    {"default:book_written", 3},
    {"default:bookshelf", 30},
    {"default:ladder_wood", 7},
    {"default:sign_wall_wood", 10},
    {"default:chest", 30},
    {"default:chest_locked", 30},
    {"default:torch", 4},
    {"default:pick_wood", 6},
    {"default:shovel_wood", 4},
    {"default:axe_wood", 6},
    {"default:sword_wood", 5},
    {"default:coal_lump", 40},
    {"default:coalblock", 370},
    {"default:lava_source", 60},
};

// Two worn tools of one kind combine into one with 2 % of a whole tool's wear taken off.
constexpr double kToolRepairBonus = -0.02;

} // namespace

// Each call adds the whole set again, since nothing here checks for earlier entries.
void register_craft_recipes(Api& api) {
  CraftRegistry& crafts = api.crafts();
  // The lists are made for this call: their recipes are moved into the registry.
  auto add_shaped = [&](std::vector<Shaped> list) {
    // The loop variable must be a non-const reference, otherwise the moves would quietly become
    // copies.
    for (Shaped& r : list) crafts.add(CraftRecipe::shaped(std::move(r.output), std::move(r.rows)));
  };
  add_shaped(wood_recipes());
  add_shaped(tool_recipes());
  add_shaped(container_recipes());
  add_shaped(storage_recipes());
  add_shaped(sand_and_stone_recipes());
  add_shaped(misc_recipes());
  for (const Shapeless& r : kShapeless) crafts.add(CraftRecipe::shapeless(r.output, r.items));

  crafts.add(CraftRecipe::toolrepair(kToolRepairBonus));
  // The call takes the output first, although the struct lists the input first. Both are C
  // strings, so swapping them would still compile. A time of 0 is passed as an empty optional, and
  // 5 is passed as 5.
  for (const Cooking& c : kCooking)
    crafts.add(CraftRecipe::cooking(c.output, c.input, c.time > 0 ? std::optional<double>(c.time) : std::nullopt));
  for (const Fuel& f : kFuel) crafts.add(CraftRecipe::fuel(f.input, f.burntime));
}

} // namespace vk
