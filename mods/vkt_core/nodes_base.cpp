// The simple solid materials: stone and its variants, ores, soils, sand,
// sandstone, gravel and clay, storage blocks, obsidian, bedrock, ice and snow.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/string_warnings.h"
#include "engine/server/api.h"
#include "mods/vkt_core/block_row.h"
#include "mods/vkt_core/nodes_special.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

using P = VktSounds::Preset;

// The first set is taken by value, so the caller's set stays unchanged. Where both hold a key, the
// value from the second wins.
Groups with(Groups g, const Groups& more) {
  for (const auto& [k, v] : more) g[k] = v;
  return g;
}

// Rows are filled by position in the field order of BlockRow, so a value for a late field needs
// all those before it. That is why "Help::own, false, false" is written out where only the last
// value, the ground flag, differs from its default.
std::vector<BlockRow> stone_rows() {
  const Groups stone{{"pickaxey", 1}, {"stone", 1}, {"building_block", 1}, {"material_stone", 1}};
  // Bricks keep the four stone groups and gain a fifth, so whatever asks for "group:stone" also
  // accepts them. Cobble below has no stone group.
  const Groups bricks = with(stone, {{"stonebrick", 1}});
  const Groups cobble{{"pickaxey", 1}, {"building_block", 1}, {"material_stone", 1}};
  const char* rock = "A common rock of the underground, found in large veins within the stone.";
  const char* polished = "A polished form of a rock, used as a decorative building block.";
  // Stone and the three raw rocks keep the ground flag, so caves may cut through them; the
  // polished, brick and cobble forms switch it off. An empty drop means the block gives itself,
  // while stone names cobble. Rows with Help::build pass "" as their long text because it is not
  // read for them.
  return {
      {"stone", "Stone", stone, 1.5, 30, DropSpec::of("vkt_core:cobble"), P::stone, {"default_stone.png"},
       "The most common rock of the world. Dug with a pickaxe, it gives cobblestone.", Help::own, true},
      {"granite", "Granite", stone, 1.5, 30, {}, P::stone, {"vkt_core_granite.png"}, rock},
      {"granite_smooth", "Polished Granite", stone, 1.5, 30, {}, P::stone, {"vkt_core_granite_smooth.png"},
       polished, Help::own, false, false},
      {"andesite", "Andesite", stone, 1.5, 30, {}, P::stone, {"vkt_core_andesite.png"}, rock},
      {"andesite_smooth", "Polished Andesite", stone, 1.5, 30, {}, P::stone, {"vkt_core_andesite_smooth.png"},
       polished, Help::own, false, false},
      {"diorite", "Diorite", stone, 1.5, 30, {}, P::stone, {"vkt_core_diorite.png"}, rock},
      {"diorite_smooth", "Polished Diorite", stone, 1.5, 30, {}, P::stone, {"vkt_core_diorite_smooth.png"},
       polished, Help::own, false, false},
      {"stone_smooth", "Polished Stone", stone, 1.5, 30, {}, P::stone, {"vkt_stairs_stone_slab_top.png"}, "",
       Help::build, false, false},
      {"stonebrick", "Stone Bricks", bricks, 1.5, 30, {}, P::stone, {"default_stone_brick.png"}, "", Help::build,
       false, false},
      {"stonebrickcarved", "Chiseled Stone Bricks", bricks, 1.5, 30, {}, P::stone,
       {"vkt_core_stonebrick_carved.png"}, "", Help::build, false, false},
      {"stonebrickcracked", "Cracked Stone Bricks", bricks, 1.5, 30, {}, P::stone,
       {"vkt_core_stonebrick_cracked.png"}, "", Help::build, false, false},
      {"stonebrickmossy", "Mossy Stone Bricks", bricks, 1.5, 30, {}, P::stone, {"vkt_core_stonebrick_mossy.png"},
       "", Help::build, false, false},
      {"cobble", "Cobblestone", cobble, 2, 30, {}, P::stone, {"default_cobble.png"}, "", Help::build, true, false},
      {"mossycobble", "Moss Stone", cobble, 2, 30, {}, P::stone, {"default_mossycobble.png"}, "", Help::build,
       false, false},
      {"brick_block", "Brick Block", cobble, 2, 30, {}, P::stone, {"default_brick.png"},
       "Brick blocks are a good building material for sturdy houses.", Help::own, false, false},
  };
}

std::vector<BlockRow> ore_rows() {
  // The argument is the value of the pickaxey group, so ore(1) for coal and ore(4) for diamond
  // differ in nothing else.
  auto ore = [](int pick) { return Groups{{"pickaxey", pick}, {"building_block", 1}, {"material_stone", 1}}; };
  // Both the unlit and the lit ore use this list, so digging gives the same whether or not the ore
  // glows. Taking a rarity of n as one chance in n, half the digs give 4 and the rest fall through
  // to 5.
  const DropSpec redstone = first_of({{"mesecons:redstone 4", 2}, {"mesecons:redstone 5", 1}});
  // Each entry is tried only if those before it failed. With one chance in five for each of the
  // first four, 8 comes up in 20% of digs, 7 in 16%, 6 in 12.8% and 5 in about 10.2%. The last
  // entry catches the remaining 41% or so, so a dig does not end without lapis.
  const DropSpec lapis = first_of({{"vkt_dye:blue 8", 5},
                                   {"vkt_dye:blue 7", 5},
                                   {"vkt_dye:blue 6", 5},
                                   {"vkt_dye:blue 5", 5},
                                   {"vkt_dye:blue 4", 1}});
  // Iron and gold have an empty drop and give the ore block itself, which is then smelted. The lit
  // redstone ore spells out its groups to stay out of the creative inventory, and has no help
  // entry of its own; the loader's alias list leads it to the unlit form.
  return {
      {"stone_with_coal", "Coal Ore", ore(1), 3, 15, DropSpec::of("vkt_core:coal_lump"), P::stone,
       {"vkt_core_coal_ore.png"}, "Some coal contained in stone, it is very common.", Help::own, true},
      {"stone_with_iron", "Iron Ore", ore(3), 3, 15, {}, P::stone, {"vkt_core_iron_ore.png"},
       "Iron ore is found in the underground; smelt it into iron ingots."},
      {"stone_with_gold", "Gold Ore", ore(4), 3, 15, {}, P::stone, {"vkt_core_gold_ore.png"},
       "Gold ore is a rare ore; smelt it into gold ingots."},
      {"stone_with_redstone", "Redstone Ore", ore(4), 3, 15, redstone, P::stone, {"vkt_core_redstone_ore.png"},
       "Redstone ore glows for a while when it is touched and yields redstone dust."},
      {"stone_with_redstone_lit", "Lit Redstone Ore",
       {{"pickaxey", 4}, {"not_in_creative_inventory", 1}, {"material_stone", 1}}, 3, 15, redstone, P::stone,
       {"vkt_core_redstone_ore.png"}, "", Help::none},
      {"stone_with_lapis", "Lapis Lazuli Ore", ore(3), 3, 15, lapis, P::stone, {"vkt_core_lapis_ore.png"},
       "Lapis lazuli ore yields several pieces of lapis lazuli, a blue dye."},
      {"stone_with_emerald", "Emerald Ore", ore(4), 3, 15, DropSpec::of("vkt_core:emerald"), P::stone,
       {"vkt_core_emerald_ore.png"}, "Emerald ore is a very rare ore that yields an emerald."},
      {"stone_with_diamond", "Diamond Ore", ore(4), 3, 15, DropSpec::of("vkt_core:diamond"), P::stone,
       {"vkt_core_diamond_ore.png"}, "Diamond ore is rare and yields a diamond."},
  };
}

std::vector<BlockRow> soil_rows() {
  // Grass and dry grass share this set; the dry one only adds the group that keeps it out of the
  // creative inventory.
  const Groups grass{{"handy", 1},           {"shovely", 1},        {"dirt", 2},
                     {"grass_block", 1},     {"grass_block_no_snow", 1}, {"soil", 1},
                     {"soil_sapling", 2},    {"soil_sugarcane", 1}, {"cultivatable", 2},
                     {"spreading_dirt_type", 1}, {"enderman_takable", 1}, {"building_block", 1}};
  // The covered soils drop plain dirt, so the cover is lost when they are dug. Dirt and coarse
  // dirt leave their drop empty and give themselves.
  const DropSpec dirt = DropSpec::of("vkt_core:dirt");
  // Where three tiles are given they are top, bottom and sides; the "^" lays the grass edge over
  // the dirt texture. The dirt group carries a kind and not just a yes: 1 for plain dirt, 2 for
  // the covered soils and 3 for coarse dirt, so these values should be kept when rows are edited.
  return {
      {"dirt_with_grass", "Grass Block", grass, 0.6, 3, dirt, P::dirt,
       {"default_grass.png", "default_dirt.png", "default_dirt.png^default_grass_side.png"},
       "A grass block is dirt with a grass cover. Grass spreads onto nearby dirt.", Help::own, true},
      {"dirt_with_dry_grass", "", with(grass, {{"not_in_creative_inventory", 1}}), 0.6, 3, dirt, P::dirt,
       {"default_dry_grass.png", "default_dirt.png", "default_dirt.png^default_dry_grass_side.png"}, "",
       Help::none},
      {"grass_path", "Grass Path",
       {{"handy", 1}, {"shovely", 1}, {"cultivatable", 2}, {"dirtifies_below_solid", 1}, {"dirtifier", 1},
        {"deco_block", 1}},
       0.6, 3.25, dirt, P::dirt,
       {"vkt_core_grass_path_top.png", "default_dirt.png", "vkt_core_grass_path_side.png"},
       "Grass paths are a decorative variant of grass blocks; a solid block on top turns them into dirt."},
      {"mycelium", "Mycelium",
       {{"handy", 1}, {"shovely", 1}, {"dirt", 2}, {"spreading_dirt_type", 1}, {"building_block", 1}}, 0.6, 2.5,
       dirt, P::dirt, {"vkt_core_mycelium_top.png", "default_dirt.png", "vkt_core_mycelium_side.png"},
       "Mycelium is a type of dirt on which mushrooms thrive; it spreads onto nearby dirt."},
      {"podzol", "Podzol",
       {{"handy", 1}, {"shovely", 3}, {"dirt", 2}, {"soil", 1}, {"soil_sapling", 2}, {"soil_sugarcane", 1},
        {"enderman_takable", 1}, {"building_block", 1}},
       0.6, 2.5, dirt, P::dirt, {"vkt_core_dirt_podzol_top.png", "default_dirt.png", "vkt_core_dirt_podzol_side.png"},
       "Podzol is a type of dirt found in taiga forests."},
      {"dirt", "Dirt",
       {{"handy", 1}, {"shovely", 1}, {"dirt", 1}, {"soil", 1}, {"soil_sapling", 2}, {"soil_sugarcane", 1},
        {"cultivatable", 2}, {"enderman_takable", 1}, {"building_block", 1}},
       0.5, 3, {}, P::dirt, {"default_dirt.png"}, "Dirt acts as a soil for plants; grass spreads onto it.",
       Help::own, true},
      {"coarse_dirt", "Coarse Dirt",
       {{"handy", 1}, {"shovely", 1}, {"dirt", 3}, {"soil", 1}, {"soil_sugarcane", 1}, {"cultivatable", 1},
        {"enderman_takable", 1}, {"building_block", 1}},
       0.5, 3, {}, P::dirt, {"vkt_core_coarse_dirt.png"}, "Coarse dirt is a soil on which grass does not grow."},
  };
}

std::vector<BlockRow> sand_rows() {
  // Sand and red sand fall through the falling_node group. Gravel falls too but lists its own
  // groups, since it is not in the sand group and does not carry soil_sugarcane.
  const Groups sand{{"handy", 1},          {"shovely", 1},          {"falling_node", 1},  {"sand", 1},
                    {"soil_sugarcane", 1}, {"enderman_takable", 1}, {"building_block", 1}, {"material_sand", 1}};
  // The two colours share the sandstone group and differ in normal_sandstone or red_sandstone, so
  // a rule can ask for either colour or for both at once.
  const Groups normal{{"pickaxey", 1}, {"sandstone", 1}, {"normal_sandstone", 1}, {"building_block", 1},
                      {"material_stone", 1}};
  const Groups red{{"pickaxey", 1}, {"sandstone", 1}, {"red_sandstone", 1}, {"building_block", 1},
                   {"material_stone", 1}};
  const char* sandstone = "Sandstone is compressed sand, a rather soft kind of stone.";
  const char* redstone = "Red sandstone is compressed red sand, a rather soft kind of stone.";
  // These are strings and not character pointers so that "+" can join them to a literal: st +
  // "top.png" gives "vkt_core_sandstone_top.png".
  const std::string st = "vkt_core_sandstone_", rst = "vkt_core_red_sandstone_";
  // In the gravel row flint must stand before gravel: the gravel entry has rarity 1 and succeeds
  // whenever it is reached, so in the other order flint would not drop. The two "smooth2" rows
  // give one tile, which covers all their faces with the top texture.
  return {
      {"sand", "Sand", sand, 0.5, 2.5, {}, P::sand, {"default_sand.png"},
       "Sand is found in large quantities at beaches and deserts; it falls when nothing is below it.", Help::own,
       true},
      {"redsand", "Red Sand", sand, 0.5, 2.5, {}, P::sand, {"vkt_core_red_sand.png"},
       "Red sand is a variant of sand; it falls when nothing is below it."},
      {"gravel", "Gravel",
       {{"handy", 1}, {"shovely", 1}, {"falling_node", 1}, {"enderman_takable", 1}, {"building_block", 1},
        {"material_sand", 1}},
       0.6, 3, first_of({{"vkt_core:flint", 10}, {"vkt_core:gravel", 1}}), P::dirt, {"default_gravel.png"},
       "Gravel falls when nothing is below it; it sometimes yields flint."},
      {"clay", "Clay", {{"handy", 1}, {"shovely", 1}, {"enderman_takable", 1}, {"building_block", 1}}, 0.6, 3,
       DropSpec::of("vkt_core:clay_lump 4"), P::dirt, {"default_clay.png"},
       "Clay is a versatile kind of earth; it yields clay balls.", Help::own, true},
      {"sandstone", "Sandstone", normal, 0.8, 4, {}, P::stone, {st + "top.png", st + "bottom.png", st + "normal.png"},
       sandstone, Help::own, true},
      {"sandstonesmooth", "Cut Sandstone", normal, 0.8, 4, {}, P::stone,
       {st + "top.png", st + "bottom.png", st + "smooth.png"}, sandstone, Help::own, false, false},
      {"sandstonecarved", "Chiseled Sandstone", normal, 0.8, 4, {}, P::stone,
       {st + "top.png", st + "bottom.png", st + "carved.png"}, sandstone, Help::own, false, false},
      {"sandstonesmooth2", "Smooth Sandstone", normal, 0.8, 4, {}, P::stone, {st + "top.png"}, sandstone,
       Help::own, true, false},
      {"redsandstone", "Red Sandstone", red, 0.8, 4, {}, P::stone,
       {rst + "top.png", rst + "bottom.png", rst + "normal.png"}, redstone},
      {"redsandstonesmooth", "Cut Red Sandstone", red, 0.8, 4, {}, P::stone,
       {rst + "top.png", rst + "bottom.png", rst + "smooth.png"}, redstone, Help::own, false, false},
      {"redsandstonecarved", "Chiseled Red Sandstone", red, 0.8, 4, {}, P::stone,
       {rst + "top.png", rst + "bottom.png", rst + "carved.png"}, redstone, Help::own, false, false},
      {"redsandstonesmooth2", "Smooth Red Sandstone", red, 0.8, 4, {}, P::stone, {rst + "top.png"}, redstone,
       Help::own, false, false},
  };
}

std::vector<BlockRow> storage_rows() {
  // Unlike the ore helper this adds no material_stone group. The block of coal needs that group
  // and flammable too, so it lists its groups in full.
  auto block = [](int pick) { return Groups{{"pickaxey", pick}, {"building_block", 1}}; };
  const char* storage = "A block for compact storage of nine items of its material.";
  // Bedrock has no tool group, only creative_breakable, and its hardness of -1 lies outside the
  // range of the other blocks. Its drop is explicitly nothing, because an empty drop would make it
  // give itself.
  return {
      {"coalblock", "Block of Coal",
       {{"pickaxey", 1}, {"flammable", 1}, {"building_block", 1}, {"material_stone", 1}}, 5, 30, {}, P::stone,
       {"default_coal_block.png"}, storage, Help::own, false, false},
      {"ironblock", "Block of Iron", block(2), 5, 30, {}, P::metal, {"default_steel_block.png"}, storage,
       Help::own, false, false},
      {"goldblock", "Block of Gold", block(4), 5, 30, {}, P::metal, {"default_gold_block.png"}, storage,
       Help::own, false, false},
      {"diamondblock", "Block of Diamond", block(4), 5, 30, {}, P::stone, {"default_diamond_block.png"}, storage,
       Help::own, false, false},
      {"lapisblock", "Lapis Lazuli Block", block(3), 3, 15, {}, P::stone, {"vkt_core_lapis_block.png"}, storage,
       Help::own, false, false},
      {"emeraldblock", "Block of Emerald", block(4), 5, 30, {}, P::stone, {"vkt_core_emerald_block.png"}, storage,
       Help::own, false, false},
      {"obsidian", "Obsidian", {{"pickaxey", 5}, {"building_block", 1}, {"material_stone", 1}}, 50, 6000, {},
       P::stone, {"default_obsidian.png"},
       "Obsidian is an extremely hard mineral, made where water meets a lava source."},
      {"bedrock", "Bedrock", {{"creative_breakable", 1}, {"building_block", 1}, {"material_stone", 1}}, -1,
       18000000, DropSpec::nothing(), P::stone, {"vkt_core_bedrock.png"},
       "Bedrock is a very hard type of rock. It can not be broken, destroyed, collected or moved by normal "
       "means, unless in Creative Mode.\n\nIn the End dimension, starting a fire on this block will create an "
       "eternal fire.",
       Help::own, false, false},
  };
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::vector<BlockRow> ice_and_snow_rows() {
  // Frosted ice does not use this set: it has no pickaxey group and is kept out of the creative
  // inventory.
  const Groups ice{{"handy", 1}, {"pickaxey", 1}, {"slippery", 3}, {"building_block", 1}};
  std::vector<BlockRow> rows = {
      {"ice", "Ice", ice, 0.5, 2.5, DropSpec::nothing(), P::glass, {"default_ice.png"},
       "Ice is a translucent solid block; dug, it leaves water behind."},
      {"packed_ice", "Packed Ice", ice, 0.5, 2.5, DropSpec::nothing(), P::glass, {"vkt_core_ice_packed.png"},
       "Packed ice is a compressed form of ice; it is opaque and does not melt."},
  };
  // The age must remain the last character of the name and run from 0 to 3, because
  // VktCore::increase_age reads that digit, raises it by one and melts the block at 3. Only age 0
  // has a help entry; the loader points the other three to it.
  for (int age = 0; age <= 3; ++age) {
    std::string a = std::to_string(age);
    rows.push_back({"frosted_ice_" + a, "Frosted Ice",
                    {{"handy", 1}, {"frosted_ice", 1}, {"slippery", 3}, {"not_in_creative_inventory", 1}}, 0.5, 2.5,
                    DropSpec::nothing(), P::glass, {"vkt_core_frosted_ice_" + a + ".png"},
                    "Frosted ice is a short-lived solid block; it melts into water within seconds.",
                    age == 0 ? Help::own : Help::none, false, false});
  }
  // The layers run from 1 to 8, and the top_snow group holds the level so that other code can read
  // it without parsing the name. The drop grows with it: level 1 gives 2 snowballs and level 8
  // gives 9.
  for (int level = 1; level <= 8; ++level) {
    // The single layer is named "snow" without a number, and VktCore::melt compares against
    // exactly that name. Levels 2 to 8 become "snow_2" to "snow_8", with no description and no
    // help entry of their own.
    BlockRow row{level == 1 ? "snow" : "snow_" + std::to_string(level), level == 1 ? "Top Snow" : "",
                 {{"shovely", 1},
                  {"attached_node", 1},
                  {"deco_block", 1},
                  {"dig_by_piston", 1},
                  {"snow_cover", 1},
                  {"top_snow", level}},
                 0.1, 0.5, DropSpec::of("vkt_throwing:snowball " + std::to_string(level + 1)), P::snow,
                 {"default_snow.png"},
                 "Top snow is a layer of snow. It melts near light sources other than the sun with a light "
                 "level of 12 or higher.",
                 level == 1 ? Help::own : Help::none, level == 1};
    rows.push_back(std::move(row));
  }
  // The full block is in snow_cover like the layers, but not in top_snow or attached_node, so it
  // does not depend on a block to hold it.
  rows.push_back({"snowblock", "Snow", {{"shovely", 1}, {"building_block", 1}, {"snow_cover", 1}}, 0.2, 1,
                  DropSpec::of("vkt_throwing:snowball 4"), P::snow, {"default_snow.png"},
                  "This is a full block of snow. Snow of this thickness is usually found in areas of extreme "
                  "cold.",
                  Help::own, true});
  return rows;
}
VK_GCC_STRING_FALSE_POSITIVES_ON

} // namespace

// Registers the blocks table by table and then links the forms without a help entry to the block
// that explains them.
void load_vkt_core_nodes_base(VktCore& core) {
  ItemRegistry& items = core.api().items();
  // The six builders have the same signature, so they can be looped over as function pointers.
  // Their order here is the order of registration.
  for (auto* rows : {stone_rows, ore_rows, soil_rows, sand_rows, storage_rows, ice_and_snow_rows}) {
    // The loop holds the returned list until it ends and takes its rows by non-const reference,
    // which lets each one be moved into make_block without a copy.
    for (BlockRow& row : rows()) {
      ItemDef def = make_block(core, std::move(row));
      // This has to happen before registration, since the definition is moved into the registry on
      // the next line.
      add_special_fields(core, def);
      // The local definition is moved from here, so the later steps read the name and fields from
      // the registered one.
      const ItemDef& registered = items.register_node(std::move(def));
      // The snowed variant copies its clear block as it stands now.
      std::string snowed = registered.field<std::string>("_vkt_snowed", "");
      // An empty name means the block has no snowed variant.
      if (!snowed.empty()) core.register_snowed_node(snowed, registered.name);
    }
  }
  // Each pair is the entry to show, then the form that leads to it. A new row with Help::none
  // needs a pair here, or its players find no help for it. The flowing liquids are linked here
  // too, although their nodes are not made by the tables above.
  const std::pair<const char*, const char*> aliases[] = {
      {"vkt_core:dirt_with_grass", "vkt_core:dirt_with_dry_grass"},
      {"vkt_core:dirt_with_grass", "vkt_core:dirt_with_dry_grass_snow"},
      {"vkt_core:frosted_ice_0", "vkt_core:frosted_ice_1"},
      {"vkt_core:frosted_ice_0", "vkt_core:frosted_ice_2"},
      {"vkt_core:frosted_ice_0", "vkt_core:frosted_ice_3"},
      {"vkt_core:stone_with_redstone", "vkt_core:stone_with_redstone_lit"},
      {"vkt_core:water_source", "vkt_core:water_flowing"},
      {"vkt_core:lava_source", "vkt_core:lava_flowing"},
  };
  for (const auto& [target, alias] : aliases) core.help_alias(target, alias);
  // Starts at 2 because level 1 is the target itself, and ends at the highest level made in
  // ice_and_snow_rows; the two bounds must change together.
  for (int level = 2; level <= 8; ++level) core.help_alias("vkt_core:snow", "vkt_core:snow_" + std::to_string(level));
}

} // namespace vk
