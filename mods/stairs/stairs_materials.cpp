/*
 * Feeds the stairs table with the base materials, in two ways. Materials with one picture for all
 * faces are rows of a static list, and a loop turns each row into a StairMaterial and registers
 * its four shapes in one call. The two glass materials need a different picture list for each
 * shape, so they go through a helper that calls the four registrations one by one. Nothing is kept
 * here afterwards: the table copies what it needs into the node definitions.
 */
#include "mods/stairs/stairs_materials.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/default/sounds.h"
#include "mods/stairs/stairs_table.h"

namespace vk {

namespace {

// One material of the list. The subname becomes part of the node names, so it must be unique:
// "pine_wood" gives stairs:stair_pine_wood, stairs:stair_inner_pine_wood,
// stairs:stair_outer_pine_wood and stairs:slab_pine_wood. Changing one renames nodes that worlds
// may already hold, which then need an alias.
struct MaterialRow {
  const char* subname;
  const char* recipeitem;
  Groups groups;
  const char* texture;
  const char* stair_description;
  const char* slab_description;
  // Called once per row at registration. A function pointer carries no default arguments, so the
  // caller has to pass a NodeSounds itself.
  NodeSounds (*sounds)(NodeSounds); // a sound preset of the base module
  // Becomes worldaligntex, which gives the tiles the align style "world". The wood and brick rows
  // have it off, the others on.
  bool worldaligned;
};

constexpr auto wood = base_sounds::node_sound_wood_defaults;
constexpr auto stone = base_sounds::node_sound_stone_defaults;
constexpr auto metal = base_sounds::node_sound_metal_defaults;
constexpr auto glass = base_sounds::node_sound_glass_defaults;
constexpr auto snow = base_sounds::node_sound_snow_defaults;

// The digit in these names is the rating of the main digging group; kWood3 also raises flammable
// to 3. The table adds the "stair" or "slab" group to its own copy, so neither belongs here.
const Groups kWood2{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}};
const Groups kWood3{{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
const Groups kStone3{{"cracky", 3}};
const Groups kStone2{{"cracky", 2}};
const Groups kSandstone{{"crumbly", 1}, {"cracky", 3}};
const Groups kHard{{"cracky", 1}, {"level", 2}};

// Built on the first call and kept for the whole run. The rows copy the group constants above, so
// the first call must come after those are initialised.
const std::vector<MaterialRow>& material_rows() {
  static const std::vector<MaterialRow> rows = {
      {"wood", "default:wood", kWood2, "default_wood.png", "Wooden Stair", "Wooden Slab", wood, false},
      {"junglewood", "default:junglewood", kWood2, "default_junglewood.png", "Jungle Wood Stair", "Jungle Wood Slab",
       wood, false},
      {"pine_wood", "default:pine_wood", kWood3, "default_pine_wood.png", "Pine Wood Stair", "Pine Wood Slab", wood,
       false},
      {"acacia_wood", "default:acacia_wood", kWood2, "default_acacia_wood.png", "Acacia Wood Stair", "Acacia Wood Slab",
       wood, false},
      {"aspen_wood", "default:aspen_wood", kWood3, "default_aspen_wood.png", "Aspen Wood Stair", "Aspen Wood Slab",
       wood, false},
      {"stone", "default:stone", kStone3, "default_stone.png", "Stone Stair", "Stone Slab", stone, true},
      {"cobble", "default:cobble", kStone3, "default_cobble.png", "Cobblestone Stair", "Cobblestone Slab", stone, true},
      {"mossycobble", "default:mossycobble", kStone3, "default_mossycobble.png", "Mossy Cobblestone Stair",
       "Mossy Cobblestone Slab", stone, true},
      {"stonebrick", "default:stonebrick", kStone2, "default_stone_brick.png", "Stone Brick Stair", "Stone Brick Slab",
       stone, false},
      {"stone_block", "default:stone_block", kStone2, "default_stone_block.png", "Stone Block Stair",
       "Stone Block Slab", stone, true},
      {"desert_stone", "default:desert_stone", kStone3, "default_desert_stone.png", "Desert Stone Stair",
       "Desert Stone Slab", stone, true},
      {"desert_cobble", "default:desert_cobble", kStone3, "default_desert_cobble.png", "Desert Cobblestone Stair",
       "Desert Cobblestone Slab", stone, true},
      {"desert_stonebrick", "default:desert_stonebrick", kStone2, "default_desert_stone_brick.png",
       "Desert Stone Brick Stair", "Desert Stone Brick Slab", stone, false},
      {"desert_stone_block", "default:desert_stone_block", kStone2, "default_desert_stone_block.png",
       "Desert Stone Block Stair", "Desert Stone Block Slab", stone, true},
      {"sandstone", "default:sandstone", kSandstone, "default_sandstone.png", "Sandstone Stair", "Sandstone Slab",
       stone, true},
      {"sandstonebrick", "default:sandstonebrick", kStone2, "default_sandstone_brick.png", "Sandstone Brick Stair",
       "Sandstone Brick Slab", stone, false},
      {"sandstone_block", "default:sandstone_block", kStone2, "default_sandstone_block.png", "Sandstone Block Stair",
       "Sandstone Block Slab", stone, true},
      {"desert_sandstone", "default:desert_sandstone", kSandstone, "default_desert_sandstone.png",
       "Desert Sandstone Stair", "Desert Sandstone Slab", stone, true},
      {"desert_sandstone_brick", "default:desert_sandstone_brick", kStone2, "default_desert_sandstone_brick.png",
       "Desert Sandstone Brick Stair", "Desert Sandstone Brick Slab", stone, false},
      {"desert_sandstone_block", "default:desert_sandstone_block", kStone2, "default_desert_sandstone_block.png",
       "Desert Sandstone Block Stair", "Desert Sandstone Block Slab", stone, true},
      {"silver_sandstone", "default:silver_sandstone", kSandstone, "default_silver_sandstone.png",
       "Silver Sandstone Stair", "Silver Sandstone Slab", stone, true},
      {"silver_sandstone_brick", "default:silver_sandstone_brick", kStone2, "default_silver_sandstone_brick.png",
       "Silver Sandstone Brick Stair", "Silver Sandstone Brick Slab", stone, false},
      {"silver_sandstone_block", "default:silver_sandstone_block", kStone2, "default_silver_sandstone_block.png",
       "Silver Sandstone Block Stair", "Silver Sandstone Block Slab", stone, true},
      {"obsidian", "default:obsidian", kHard, "default_obsidian.png", "Obsidian Stair", "Obsidian Slab", stone, true},
      {"obsidianbrick", "default:obsidianbrick", kHard, "default_obsidian_brick.png", "Obsidian Brick Stair",
       "Obsidian Brick Slab", stone, false},
      {"obsidian_block", "default:obsidian_block", kHard, "default_obsidian_block.png", "Obsidian Block Stair",
       "Obsidian Block Slab", stone, true},
      {"brick", "default:brick", kStone3, "default_brick.png", "Brick Stair", "Brick Slab", stone, false},
      {"steelblock", "default:steelblock", kHard, "default_steel_block.png", "Steel Block Stair", "Steel Block Slab",
       metal, true},
      {"tinblock", "default:tinblock", kHard, "default_tin_block.png", "Tin Block Stair", "Tin Block Slab", metal,
       true},
      {"copperblock", "default:copperblock", kHard, "default_copper_block.png", "Copper Block Stair",
       "Copper Block Slab", metal, true},
      {"bronzeblock", "default:bronzeblock", kHard, "default_bronze_block.png", "Bronze Block Stair",
       "Bronze Block Slab", metal, true},
      {"goldblock", "default:goldblock", {{"cracky", 1}}, "default_gold_block.png", "Gold Block Stair",
       "Gold Block Slab", metal, true},
      {"ice", "default:ice", {{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}}, "default_ice.png", "Ice Stair",
       "Ice Slab", glass, true},
      {"snowblock", "default:snowblock", {{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}}, "default_snow.png",
       "Snow Block Stair", "Snow Block Slab", snow, true},
  };
  return rows;
}

// The glass shapes draw each face from split and stair-side pictures.
void register_glass(StairsTable& table, const std::string& subname, const std::string& prefix,
                    const std::string& full, const std::string& description) {
  const std::string split = prefix + "_split.png";
  const std::string side = prefix + "_stairside.png";
  const std::string outer_side = prefix + "_outer_stairside.png";
  // The tiles start empty because each shape below sets its own list before it is registered. One
  // object can serve all four, since registering copies the tiles and keeps no reference to it.
  StairMaterial m{subname, "default:" + subname, {{"cracky", 3}}, {}, description + " Stair", glass({}), false};
  // The raised half lies towards +z: that face is full, the stepped -z face and the top are split,
  // and the two x faces show the step profile, mirrored on +x so that both rise towards the back.
  m.tiles = {split, full, side + "^[transformFX", side, full, split};
  table.register_stair(m);
  // The notch of the inner corner is at +x and -z, so those two faces show the profile while -x
  // and +z are full. The top is the same L shape, turned by 270 degrees.
  m.tiles = {side + "^[transformR270", full, side + "^[transformFX", full, full, side};
  table.register_stair_inner(m);
  // Only the quarter at -x and +z is raised. Those two faces show the profile, and +x and -z,
  // where the quarter stands back from the edge, take the outer picture.
  m.tiles = {side + "^[transformR90", full, outer_side, side, side + "^[transformR90", outer_side};
  table.register_stair_outer(m);
  // The third picture repeats for the remaining faces, so all four sides of the slab are split.
  m.tiles = {full, full, split};
  // Changed only now, because the three stair shapes share the " Stair" text; the table puts
  // "Inner " or "Outer " in front of it.
  m.description = description + " Slab";
  table.register_slab(m);
}

} // namespace

// Fuel entries of the materials must be registered before this runs, as the shapes derive theirs
// from them at once. A material time of 7 would give the stair 5 (5.25 rounded down) and the slab
// 3 (3.5 rounded down).
void register_base_materials(Api&, StairsTable& table) {
  for (const auto& r : material_rows()) {
    // The values follow the field order of StairMaterial. The single texture covers all six faces.
    StairMaterial m{r.subname, r.recipeitem, r.groups, {r.texture}, r.stair_description, r.sounds({}),
                    r.worldaligned};
    table.register_stair_and_slab(m, r.slab_description);
  }
  // The subname also names the recipe item, so "glass" is crafted from default:glass.
  register_glass(table, "glass", "stairs_glass", "default_glass.png", "Glass");
  register_glass(table, "obsidian_glass", "stairs_obsidian_glass", "default_obsidian_glass.png", "Obsidian Glass");
}

} // namespace vk
