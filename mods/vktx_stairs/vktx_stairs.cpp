/*
 * Registers a further set of stairs and slabs through the table of vkt_stairs, which has to exist
 * before this loader runs. The work goes in two passes: a fixed list of mixed row kinds is handed
 * to register_rows, then a loop over a colour table registers the concretes one by one. Both
 * passes use the same translator, made for the text domain "vktx_stairs".
 */
#include "mods/vktx_stairs/vktx_stairs.h"

#include <string>

#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_stairs/stair_rows.h"
#include "mods/vkt_stairs/vkt_stairs_table.h"

namespace vk {

namespace {

// StairRow holds one of several row types, so a single list can mix them. Simple rows name the
// source node and the texts, polished rows add groups and separate textures for block and slab,
// and the explicit row also sets its own hardness values, 1.5 for the stair and 2 for the slab.
std::vector<StairRow> materials() {
  std::vector<StairRow> rows = {
      SimpleStairRow{"tree_bark", "vkt_core:tree_bark", "Oak Bark Stairs", "Oak Bark Slab", "Double Oak Bark Slab",
                     true},
      SimpleStairRow{"acaciatree_bark", "vkt_core:acaciatree_bark", "Acacia Bark Stairs", "Acacia Bark Slab",
                     "Double Acacia Bark Slab", true},
      SimpleStairRow{"sprucetree_bark", "vkt_core:sprucetree_bark", "Spruce Bark Stairs", "Spruce Bark Slab",
                     "Double Spruce Bark Slab", true},
      SimpleStairRow{"birchtree_bark", "vkt_core:birchtree_bark", "Birch Bark Stairs", "Birch Bark Slab",
                     "Double Birch Bark Slab", true},
      SimpleStairRow{"jungletree_bark", "vkt_core:jungletree_bark", "Jungle Bark Stairs", "Jungle Bark Slab",
                     "Double Jungle Bark Slab", true},
      SimpleStairRow{"darktree_bark", "vkt_core:darktree_bark", "Dark Oak Bark Stairs", "Dark Oak Bark Slab",
                     "Double Dark Oak Bark Slab", true},
      PolishedStairRow{"lapisblock", "vkt_core:lapisblock", {{"pickaxey", 3}}, "vkt_core_lapis_block.png",
                       "vkt_stairs_lapis_block_slab.png", "Lapis Lazuli Stairs", "Lapis Lazuli Slab",
                       "Double Lapis Lazuli Slab"},
      PolishedStairRow{"goldblock", "vkt_core:goldblock", {{"pickaxey", 4}}, "default_gold_block.png",
                       "vkt_stairs_gold_block_slab.png", "Stairs of Gold", "Slab of Gold", "Double Slab of Gold"},
      PolishedStairRow{"ironblock", "vkt_core:ironblock", {{"pickaxey", 2}}, "default_steel_block.png",
                       "vkt_stairs_iron_block_slab.png", "Stairs of Iron", "Slab of Iron", "Double Slab of Iron"},
      ExplicitStairRow{.subname = "stonebrickcracked", .recipe = "vkt_core:stonebrickcracked",
                       .groups = {{"pickaxey", 1}}, .tiles = {"vkt_core_stonebrick_cracked.png"},
                       .stair = "Cracked Stone Brick Stairs", .stair_hardness = 1.5,
                       .slab = "Cracked Stone Brick Slab", .slab_hardness = 2,
                       .double_slab = "Double Cracked Stone Brick Slab"},
  };
  return rows;
}

// The concretes: one simple row per colour, its texts made from the colour word.
struct Colour {
  // Goes into node names, so it must match the ending of an existing vkt_colorblocks concrete.
  const char* name;
  // Goes into the displayed texts only and may differ from the name: "silver" is shown as "Light
  // Grey".
  const char* word;
};
const Colour kColours[] = {{"white", "White"},   {"grey", "Grey"},         {"silver", "Light Grey"},
                           {"black", "Black"},   {"red", "Red"},           {"yellow", "Yellow"},
                           {"green", "Green"},   {"cyan", "Cyan"},         {"blue", "Blue"},
                           {"magenta", "Magenta"}, {"orange", "Orange"},   {"purple", "Purple"},
                           {"brown", "Brown"},   {"pink", "Pink"},         {"lime", "Lime"},
                           {"light_blue", "Light Blue"}};

// For {"light_blue", "Light Blue"} the subname is "concrete_light_blue", the source node is
// "vkt_colorblocks:concrete_light_blue", and the word replaces @1 to give "Light Blue Concrete
// Stairs".
void register_concretes(VktStairs& stairs, const Translator& S) {
  for (const Colour& c : kColours) {
    const std::string subname = std::string("concrete_") + c.name;
    stairs.register_stair_and_slab_simple(subname, std::string("vkt_colorblocks:concrete_") + c.name,
                                          S("@1 Concrete Stairs", c.word), S("@1 Concrete Slab", c.word),
                                          S("Double @1 Concrete Slab", c.word));
  }
}

} // namespace

void load_vktx_stairs(Api& api) {
  VktStairs* stairs = api.modules().table<VktStairs>("vkt_stairs");
  if (!stairs) api.modules().fatal("vktx_stairs needs the module vkt_stairs loaded before it");
  const Translator S{"vktx_stairs"};
  register_rows(*stairs, S, materials());
  register_concretes(*stairs, S);
}

} // namespace vk
