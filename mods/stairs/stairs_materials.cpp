#include "mods/stairs/stairs_materials.h"

#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/server/api.h"
#include "mods/stairs/stairs_table.h"

namespace vk {

namespace {

struct MaterialRow {
  const char* subname;
  const char* recipeitem;
  Groups groups;
  const char* texture;
  const char* stair_description;
  const char* slab_description;
  bool worldaligned;
};

const Groups kWood2{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}};
const Groups kWood3{{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
const Groups kStone3{{"cracky", 3}};
const Groups kStone2{{"cracky", 2}};
const Groups kSandstone{{"crumbly", 1}, {"cracky", 3}};
const Groups kHard{{"cracky", 1}, {"level", 2}};

const std::vector<MaterialRow>& material_rows() {
  static const std::vector<MaterialRow> rows = {
      {"wood", "default:wood", kWood2, "default_wood.png", "Wooden Stair", "Wooden Slab", false},
      {"junglewood", "default:junglewood", kWood2, "default_junglewood.png", "Jungle Wood Stair", "Jungle Wood Slab",
       false},
      {"pine_wood", "default:pine_wood", kWood3, "default_pine_wood.png", "Pine Wood Stair", "Pine Wood Slab", false},
      {"acacia_wood", "default:acacia_wood", kWood2, "default_acacia_wood.png", "Acacia Wood Stair",
       "Acacia Wood Slab", false},
      {"aspen_wood", "default:aspen_wood", kWood3, "default_aspen_wood.png", "Aspen Wood Stair", "Aspen Wood Slab",
       false},
      {"stone", "default:stone", kStone3, "default_stone.png", "Stone Stair", "Stone Slab", true},
      {"cobble", "default:cobble", kStone3, "default_cobble.png", "Cobblestone Stair", "Cobblestone Slab", true},
      {"mossycobble", "default:mossycobble", kStone3, "default_mossycobble.png", "Mossy Cobblestone Stair",
       "Mossy Cobblestone Slab", true},
      {"stonebrick", "default:stonebrick", kStone2, "default_stone_brick.png", "Stone Brick Stair",
       "Stone Brick Slab", false},
      {"stone_block", "default:stone_block", kStone2, "default_stone_block.png", "Stone Block Stair",
       "Stone Block Slab", true},
      {"desert_stone", "default:desert_stone", kStone3, "default_desert_stone.png", "Desert Stone Stair",
       "Desert Stone Slab", true},
      {"desert_cobble", "default:desert_cobble", kStone3, "default_desert_cobble.png", "Desert Cobblestone Stair",
       "Desert Cobblestone Slab", true},
      {"desert_stonebrick", "default:desert_stonebrick", kStone2, "default_desert_stone_brick.png",
       "Desert Stone Brick Stair", "Desert Stone Brick Slab", false},
      {"desert_stone_block", "default:desert_stone_block", kStone2, "default_desert_stone_block.png",
       "Desert Stone Block Stair", "Desert Stone Block Slab", true},
      {"sandstone", "default:sandstone", kSandstone, "default_sandstone.png", "Sandstone Stair", "Sandstone Slab",
       true},
      {"sandstonebrick", "default:sandstonebrick", kStone2, "default_sandstone_brick.png", "Sandstone Brick Stair",
       "Sandstone Brick Slab", false},
      {"sandstone_block", "default:sandstone_block", kStone2, "default_sandstone_block.png", "Sandstone Block Stair",
       "Sandstone Block Slab", true},
      {"desert_sandstone", "default:desert_sandstone", kSandstone, "default_desert_sandstone.png",
       "Desert Sandstone Stair", "Desert Sandstone Slab", true},
      {"desert_sandstone_brick", "default:desert_sandstone_brick", kStone2, "default_desert_sandstone_brick.png",
       "Desert Sandstone Brick Stair", "Desert Sandstone Brick Slab", false},
      {"desert_sandstone_block", "default:desert_sandstone_block", kStone2, "default_desert_sandstone_block.png",
       "Desert Sandstone Block Stair", "Desert Sandstone Block Slab", true},
      {"silver_sandstone", "default:silver_sandstone", kSandstone, "default_silver_sandstone.png",
       "Silver Sandstone Stair", "Silver Sandstone Slab", true},
      {"silver_sandstone_brick", "default:silver_sandstone_brick", kStone2, "default_silver_sandstone_brick.png",
       "Silver Sandstone Brick Stair", "Silver Sandstone Brick Slab", false},
      {"silver_sandstone_block", "default:silver_sandstone_block", kStone2, "default_silver_sandstone_block.png",
       "Silver Sandstone Block Stair", "Silver Sandstone Block Slab", true},
      {"obsidian", "default:obsidian", kHard, "default_obsidian.png", "Obsidian Stair", "Obsidian Slab", true},
      {"obsidianbrick", "default:obsidianbrick", kHard, "default_obsidian_brick.png", "Obsidian Brick Stair",
       "Obsidian Brick Slab", false},
      {"obsidian_block", "default:obsidian_block", kHard, "default_obsidian_block.png", "Obsidian Block Stair",
       "Obsidian Block Slab", true},
      {"brick", "default:brick", kStone3, "default_brick.png", "Brick Stair", "Brick Slab", false},
      {"steelblock", "default:steelblock", kHard, "default_steel_block.png", "Steel Block Stair", "Steel Block Slab",
       true},
      {"tinblock", "default:tinblock", kHard, "default_tin_block.png", "Tin Block Stair", "Tin Block Slab", true},
      {"copperblock", "default:copperblock", kHard, "default_copper_block.png", "Copper Block Stair",
       "Copper Block Slab", true},
      {"bronzeblock", "default:bronzeblock", kHard, "default_bronze_block.png", "Bronze Block Stair",
       "Bronze Block Slab", true},
      {"goldblock", "default:goldblock", {{"cracky", 1}}, "default_gold_block.png", "Gold Block Stair",
       "Gold Block Slab", true},
      {"ice", "default:ice", {{"cracky", 3}, {"cools_lava", 1}, {"slippery", 3}}, "default_ice.png", "Ice Stair",
       "Ice Slab", true},
      {"snowblock", "default:snowblock", {{"crumbly", 3}, {"cools_lava", 1}, {"snowy", 1}}, "default_snow.png",
       "Snow Block Stair", "Snow Block Slab", true},
  };
  return rows;
}

// The sounds of the material's block, so that a stair sounds like the block
// it is made of. A block that is not registered leaves
// its shapes silent; they are registered all the same.
NodeSounds material_sounds(Api& api, const std::string& recipeitem) {
  if (const ItemDef* def = api.items().find(recipeitem)) return def->sound;
  api.log().warning("stairs: material " + recipeitem + " is not registered; its shapes get no sounds");
  return {};
}

// The glass shapes draw each face from split and stair-side pictures.
void register_glass(Api& api, StairsTable& table, const std::string& subname, const std::string& prefix,
                    const std::string& full, const std::string& description) {
  const std::string split = prefix + "_split.png";
  const std::string side = prefix + "_stairside.png";
  const std::string outer_side = prefix + "_outer_stairside.png";
  StairMaterial m{subname, "default:" + subname, {{"cracky", 3}}, {}, description + " Stair",
                  material_sounds(api, "default:" + subname), false};
  m.tiles = {split, full, side + "^[transformFX", side, full, split};
  table.register_stair(m);
  m.tiles = {side + "^[transformR270", full, side + "^[transformFX", full, full, side};
  table.register_stair_inner(m);
  m.tiles = {side + "^[transformR90", full, outer_side, side, side + "^[transformR90", outer_side};
  table.register_stair_outer(m);
  m.tiles = {full, full, split};
  m.description = description + " Slab";
  table.register_slab(m);
}

} // namespace

void register_base_materials(Api& api, StairsTable& table) {
  for (const auto& r : material_rows()) {
    StairMaterial m{r.subname, r.recipeitem, r.groups, {r.texture}, r.stair_description,
                    material_sounds(api, r.recipeitem), r.worldaligned};
    table.register_stair_and_slab(m, r.slab_description);
  }
  register_glass(api, table, "glass", "stairs_glass", "default_glass.png", "Glass");
  register_glass(api, table, "obsidian_glass", "stairs_obsidian_glass", "default_obsidian_glass.png",
                 "Obsidian Glass");
}

} // namespace vk
