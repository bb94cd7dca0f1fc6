/*
 * Sets up the extended stairs when its load function runs: the VktStairs table is installed first,
 * then fed the material rows, and only then come the recipes, fuels and aliases that refer to the
 * resulting names. Each material has a short subname, from which the table builds node names such
 * as "vkt_stairs:stair_cobble" and "vkt_stairs:slab_cobble". The slab-pair and alias lists spell
 * the same subnames out by hand, so a renamed row has to be followed there. Single nodes named as
 * recipe items must be registered before loading starts, because the table reads their
 * definitions.
 */
#include "mods/vkt_stairs/vkt_stairs.h"

#include <memory>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_stairs/stair_rows.h"
#include "mods/vkt_stairs/vkt_stairs_table.h"

namespace vk {

namespace {

// Registration adds "stair", "slab" and similar groups to each node's own copy, so these shared
// constants stay as written.
const Groups kStone{{"pickaxey", 1}, {"material_stone", 1}};
// Lacks "material_stone", so the polished rows and the mossy stone brick, which use it, do not
// match recipes or checks asking for that group.
const Groups kPickaxe{{"pickaxey", 1}};

// A row's kind decides how much it spells out: simple rows name just a node, explicit rows give
// groups, tiles and hardness themselves. The sandstone, red sandstone, quartz and purpur rows have
// a "group:" recipe, which can stand for several items and so has no single definition to read a
// look from; they must stay explicit. For example, "group:purpur_block" would end loading if
// passed to register_stair_and_slab_simple, which looks its source up as an item name.
std::vector<StairRow> materials() {
  // Designated initializers must follow the order of the struct's members; a member left out, such
  // as one_call in the sandstone row, takes its default. Three tiles stand for top, bottom and
  // sides. Stair and slab hardness are separate because they can differ: sandstone has 0.8 and 2,
  // and one StairLook holds a single hardness. The "stone" row gives a null stair name, so its
  // stair hardness of 0 is only a filler.
  return {
      WoodStairRow{"wood", "default_wood.png", "Oak Wood Stairs", "Oak Wood Slab", "Double Oak Wood Slab"},
      WoodStairRow{"junglewood", "default_junglewood.png", "Jungle Wood Stairs", "Jungle Wood Slab",
                   "Double Jungle Wood Slab"},
      WoodStairRow{"acaciawood", "default_acacia_wood.png", "Acacia Wood Stairs", "Acacia Wood Slab",
                   "Double Acacia Wood Slab"},
      WoodStairRow{"sprucewood", "vkt_core_planks_spruce.png", "Spruce Wood Stairs", "Spruce Wood Slab",
                   "Double Spruce Wood Slab"},
      WoodStairRow{"birchwood", "vkt_core_planks_birch.png", "Birch Wood Stairs", "Birch Wood Slab",
                   "Double Birch Wood Slab"},
      WoodStairRow{"darkwood", "vkt_core_planks_big_oak.png", "Dark Oak Wood Stairs", "Dark Oak Wood Slab",
                   "Double Dark Oak Wood Slab"},
      SimpleStairRow{"stone_rough", "vkt_core:stone", "Stone Stairs", "Stone Slab", "Double Stone Slab"},
      ExplicitStairRow{.subname = "stone", .recipe = "vkt_core:stone_smooth", .groups = kStone,
                       .tiles = {"vkt_stairs_stone_slab_top.png", "vkt_stairs_stone_slab_top.png",
                                 "vkt_stairs_stone_slab_side.png"},
                       .stair = nullptr, .stair_hardness = 0, .slab = "Polished Stone Slab", .slab_hardness = 2,
                       .double_slab = "Double Polished Stone Slab"},
      SimpleStairRow{"andesite", "vkt_core:andesite", "Andesite Stairs", "Andesite Slab", "Double Andesite Slab"},
      SimpleStairRow{"granite", "vkt_core:granite", "Granite Stairs", "Granite Slab", "Double Granite Slab"},
      SimpleStairRow{"diorite", "vkt_core:diorite", "Diorite Stairs", "Diorite Slab", "Double Diorite Slab"},
      SimpleStairRow{"cobble", "vkt_core:cobble", "Cobblestone Stairs", "Cobblestone Slab",
                     "Double Cobblestone Slab"},
      SimpleStairRow{"mossycobble", "vkt_core:mossycobble", "Moss Stone Stairs", "Moss Stone Slab",
                     "Double Moss Stone Slab"},
      SimpleStairRow{"brick_block", "vkt_core:brick_block", "Brick Stairs", "Brick Slab", "Double Brick Slab"},
      ExplicitStairRow{.subname = "sandstone", .recipe = "group:normal_sandstone", .groups = kStone,
                       .tiles = {"vkt_core_sandstone_top.png", "vkt_core_sandstone_bottom.png",
                                 "vkt_core_sandstone_normal.png"},
                       .stair = "Sandstone Stairs", .stair_hardness = 0.8, .slab = "Sandstone Slab",
                       .slab_hardness = 2, .double_slab = "Double Sandstone Slab"},
      SimpleStairRow{"sandstonesmooth2", "vkt_core:sandstonesmooth2", "Smooth Sandstone Stairs",
                     "Smooth Sandstone Slab", "Double Smooth Sandstone Slab"},
      ExplicitStairRow{.subname = "redsandstone", .recipe = "group:red_sandstone", .groups = kStone,
                       .tiles = {"vkt_core_red_sandstone_top.png", "vkt_core_red_sandstone_bottom.png",
                                 "vkt_core_red_sandstone_normal.png"},
                       .stair = "Red Sandstone Stairs", .stair_hardness = 0.8, .slab = "Red Sandstone Slab",
                       .slab_hardness = 2, .double_slab = "Double Red Sandstone Slab"},
      SimpleStairRow{"redsandstonesmooth2", "vkt_core:redsandstonesmooth2", "Smooth Red Sandstone Stairs",
                     "Smooth Red Sandstone Slab", "Double Smooth Red Sandstone Slab"},
      ExplicitStairRow{.subname = "stonebrick", .recipe = "vkt_core:stonebrick", .groups = kStone,
                       .tiles = {"default_stone_brick.png"}, .stair = "Stone Bricks Stairs", .stair_hardness = 1.5,
                       .slab = "Stone Bricks Slab", .slab_hardness = 2, .double_slab = "Double Stone Bricks Slab"},
      ExplicitStairRow{.subname = "quartzblock", .recipe = "group:quartz_block", .groups = kStone,
                       .tiles = {"vkt_nether_quartz_block_top.png", "vkt_nether_quartz_block_bottom.png",
                                 "vkt_nether_quartz_block_side.png"},
                       .stair = "Quartz Stairs", .stair_hardness = 0.8, .slab = "Quartz Slab", .slab_hardness = 2,
                       .double_slab = "Double Quartz Slab"},
      SimpleStairRow{"quartz_smooth", "vkt_nether:quartz_smooth", "Smooth Quartz Stairs", "Smooth Quartz Slab",
                     "Double Smooth Quartz Slab"},
      ExplicitStairRow{.subname = "nether_brick", .recipe = "vkt_nether:nether_brick", .groups = kStone,
                       .tiles = {"vkt_nether_nether_brick.png"}, .stair = "Nether Brick Stairs",
                       .stair_hardness = 2, .slab = "Nether Brick Slab", .slab_hardness = 2,
                       .double_slab = "Double Nether Brick Slab", .one_call = true},
      ExplicitStairRow{.subname = "red_nether_brick", .recipe = "vkt_nether:red_nether_brick", .groups = kStone,
                       .tiles = {"vkt_nether_red_nether_brick.png"}, .stair = "Red Nether Brick Stairs",
                       .stair_hardness = 2, .slab = "Red Nether Brick Slab", .slab_hardness = 2,
                       .double_slab = "Double Red Nether Brick Slab", .one_call = true},
      SimpleStairRow{"end_bricks", "vkt_end:end_bricks", "End Stone Brick Stairs", "End Stone Brick Slab",
                     "Double End Stone Brick Slab"},
      ExplicitStairRow{.subname = "purpur_block", .recipe = "group:purpur_block", .groups = kStone,
                       .tiles = {"vkt_end_purpur_block.png"}, .stair = "Purpur Stairs", .stair_hardness = 1.5,
                       .slab = "Purpur Slab", .slab_hardness = 2, .double_slab = "Double Purpur Slab"},
      SimpleStairRow{"prismarine", "vkt_ocean:prismarine", "Prismarine Stairs", "Prismarine Slab",
                     "Double Prismarine Slab"},
      SimpleStairRow{"prismarine_brick", "vkt_ocean:prismarine_brick", "Prismarine Brick Stairs",
                     "Prismarine Brick Slab", "Double Prismarine Brick Slab"},
      SimpleStairRow{"prismarine_dark", "vkt_ocean:prismarine_dark", "Dark Prismarine Stairs",
                     "Dark Prismarine Slab", "Double Dark Prismarine Slab"},
      PolishedStairRow{"andesite_smooth", "vkt_core:andesite_smooth", kPickaxe, "vkt_core_andesite_smooth.png",
                       "vkt_stairs_andesite_smooth_slab.png", "Polished Andesite Stairs", "Polished Andesite Slab",
                       "Double Polished Andesite Slab"},
      PolishedStairRow{"granite_smooth", "vkt_core:granite_smooth", kPickaxe, "vkt_core_granite_smooth.png",
                       "vkt_stairs_granite_smooth_slab.png", "Polished Granite Stairs", "Polished Granite Slab",
                       "Double Polished Granite Slab"},
      PolishedStairRow{"diorite_smooth", "vkt_core:diorite_smooth", kPickaxe, "vkt_core_diorite_smooth.png",
                       "vkt_stairs_diorite_smooth_slab.png", "Polished Diorite Stairs", "Polished Diorite Slab",
                       "Double Polished Diorite Slab"},
      ExplicitStairRow{.subname = "stonebrickmossy", .recipe = "vkt_core:stonebrickmossy", .groups = kPickaxe,
                       .tiles = {"vkt_core_stonebrick_mossy.png"}, .stair = "Mossy Stone Brick Stairs",
                       .stair_hardness = 1.5, .slab = "Mossy Stone Brick Slab", .slab_hardness = 2,
                       .double_slab = "Double Mossy Stone Brick Slab"},
  };
}

// Two equal slabs stacked in one column give a decorated block.
void register_slab_pairs(CraftRegistry& crafts) {
  // `result` is an item string and may end in a count, as the quartz entry does.
  struct Pair {
    const char* slab;
    const char* result;
  };
  // These are the names of lower slabs, the form in which slabs are crafted and dropped. Three
  // blocks craft into six slabs, so a pair costs one block's worth of material.
  const Pair pairs[] = {
      {"vkt_stairs:slab_sandstone", "vkt_core:sandstonecarved"},
      {"vkt_stairs:slab_redsandstone", "vkt_core:redsandstonecarved"},
      {"vkt_stairs:slab_stonebrick", "vkt_core:stonebrickcarved"},
      {"vkt_stairs:slab_purpur_block", "vkt_end:purpur_pillar"},
      {"vkt_stairs:slab_quartzblock", "vkt_nether:quartz_chiseled 2"},
  };
  // Two rows of one cell each make a recipe one wide and two high, so two slabs side by side do
  // not match.
  for (const Pair& p : pairs) crafts.add(CraftRecipe::shaped(p.result, {{p.slab}, {p.slab}}));
}

// Old names of worlds that had these shapes under the base family's names;
// a base item registered under an old name keeps it.
void register_legacy_aliases(ItemRegistry& items) {
  // 14 materials with four aliases each give 56 names. Three of the four targets are stairs, so
  // only a material that has a stair belongs in this list.
  for (const char* material : {"wood", "junglewood", "sprucewood", "acaciawood", "birchwood", "darkwood", "cobble",
                               "brick_block", "sandstone", "redsandstone", "stonebrick", "quartzblock",
                               "purpur_block", "nether_brick"}) {
    // The std::string is needed for the joins below: a literal plus a const char* would add two
    // pointers, which does not compile.
    const std::string m = material;
    items.register_alias("stairs:slab_" + m, "vkt_stairs:slab_" + m);
    items.register_alias("stairs:stair_" + m, "vkt_stairs:stair_" + m);
    // Corner stairs have no rows of their own; the table's corner-stair helper derives them from
    // each stair. For "cobble", the old "stairs:stair_cobble_inner" leads to
    // "vkt_stairs:stair_cobble_inner".
    items.register_alias("stairs:stair_" + m + "_inner", "vkt_stairs:stair_" + m + "_inner");
    items.register_alias("stairs:stair_" + m + "_outer", "vkt_stairs:stair_" + m + "_outer");
  }
  // Stone stands apart because its row has no stair. The name means the polished slab; the rough
  // one is "slab_stone_rough".
  items.register_alias("stairs:slab_stone", "vkt_stairs:slab_stone");
  items.register_alias("stairs:slab_stone_double", "vkt_stairs:slab_stone_double");
}

} // namespace

void load_vkt_stairs(Api& api) {
  // The rows register through this table, so it has to exist first. The place handlers made there
  // keep a reference to `api`, which must therefore outlive the registered nodes.
  VktStairs& stairs = api.modules().set_table("vkt_stairs", std::make_shared<VktStairs>(api));
  // The translator uses the same "vkt_stairs" domain as the table's own texts, so descriptions and
  // help share one set of translations.
  register_rows(stairs, Translator{"vkt_stairs"}, materials());
  register_slab_pairs(api.crafts());
  // A "group:" fuel covers every node carrying the group, so another wood needs no recipe here as
  // long as its nodes carry these groups. A slab gets about half the value of a stair, 8 against
  // 15.
  api.crafts().add(CraftRecipe::fuel("group:wood_stairs", 15));
  api.crafts().add(CraftRecipe::fuel("group:wood_slab", 8));
  // Comes after the rows so that the targets, corner stairs included, are registered before old
  // names point at them.
  register_legacy_aliases(api.items());
}

} // namespace vk
