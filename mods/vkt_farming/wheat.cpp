// Wheat: its seeds, seven stages and the mature plant, bread, cookies and the hay bale.
#include <string>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// One height per premature stage, youngest first, measured from the node's centre: -5/16 is 3/16
// above the floor. The loop below reads indexes 0 to 6, so the list needs at least seven values.
// The mature plant sets its own height, 0.5.
const double kStageTops[] = {-5.0 / 16, -2.0 / 16, 0, 3.0 / 16, 5.0 / 16, 6.0 / 16, 7.0 / 16};

const char* const kSeedUsage = "Place the wheat seeds on farmland (which can be created with a hoe) to plant a "
                               "wheat plant. They grow in sunlight and grow faster on hydrated farmland. "
                               "Rightclick an animal to feed it wheat seeds.";

// The bale is kept apart from the crop items because it is a node, with tiles, sounds and
// placement of its own.
void register_hay_block(VktFarming& farming) {
  Api& api = farming.api();
  ItemDef def;
  def.name = "vkt_farming:hay_block";
  def.description = farming.S("Hay Bale");
  def.custom["_doc_items_longdesc"] = farming.S("Hay bales are decorative blocks made from wheat.");
  // The tiles are top, bottom and side; the last one also covers the remaining sides.
  def.tiles = {"vkt_farming_hayblock_top.png", "vkt_farming_hayblock_top.png", "vkt_farming_hayblock_side.png"};
  def.paramtype2 = ParamType2::facedir;
  def.is_ground_content = false;
  def.stack_max = 64;
  // The negative percentage softens falls: -80 leaves a fifth of the damage, so 10 would become 2.
  def.groups = {{"handy", 1}, {"flammable", 2}, {"building_block", 1}, {"fall_damage_add_percent", -80}};
  def.sound = VktSounds::make(VktSounds::Preset::leaves);
  def.custom["_vkt_blast_resistance"] = 2.5;
  def.custom["_vkt_hardness"] = 0.5;
  // The helper is looked up once, at load, so its module has to be in the table by then. Without
  // it the bale is still registered, only with no placement function of its own. The callback
  // keeps the bare pointer, so the helper must outlive the node.
  if (VktUtil* util = api.modules().table<VktUtil>("vkt_util"))
    def.on_place = [util](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
      return util->rotate_axis(std::move(stack), placer, pointed);
    };
  api.items().register_node(std::move(def));
}

} // namespace

void load_vkt_farming_wheat(VktFarming& farming) {
  const std::string seeds = "vkt_farming:wheat_seeds", wheat = "vkt_farming:wheat_item";
  // Only the seeds name a crop to plant; the harvested wheat is an ingredient. Bread and cookie
  // keep `points` equal to their "eatable" rating, 5 and 2.
  register_crop_items(
      farming,
      {
          {.name = "vkt_farming:wheat_seeds", .description = "Wheat Seeds", .image = "vkt_farming_wheat_seeds.png",
           .groups = {{"craftitem", 1}}, .plants = "vkt_farming:wheat_1",
           .longdesc = "Grows into a wheat plant. Chickens like wheat seeds.", .usage = kSeedUsage},
          {.name = "vkt_farming:wheat_item", .description = "Wheat", .image = "farming_wheat_harvested.png",
           .groups = {{"craftitem", 1}},
           .longdesc = "Wheat is used in crafting. Some animals like wheat.",
           .usage = "Use the “Place” key on an animal to try to feed it wheat."},
          {.name = "vkt_farming:bread", .description = "Bread", .image = "farming_bread.png",
           .groups = {{"food", 2}, {"eatable", 5}}, .points = 5, .saturation = 6.0,
           .longdesc = "This is a food item which can be eaten."},
          {.name = "vkt_farming:cookie", .description = "Cookie", .image = "farming_cookie.png",
           .groups = {{"food", 2}, {"eatable", 2}}, .points = 2, .saturation = 0.4,
           .longdesc = "This is a food item which can be eaten."},
      });

  // Premature plants drop seeds only, while the mature drop list also holds the wheat item.
  CropNodes crop{.stage_drop = DropSpec::of(seeds),
                 .entry_name = farming.S("Premature Wheat Plant"),
                 .entry_longdesc = farming.S(
                     "Premature wheat plants grow on farmland under sunlight in 8 stages. On hydrated farmland, "
                     "they grow faster. They can be harvested at any time but will only yield a profit when "
                     "mature."),
                 .mature = {"vkt_farming:wheat", farming.S("Mature Wheat Plant"), "vkt_farming_wheat_stage_7.png", 0.5},
                 .mature_drop = drop_list(4, {{seeds, 1}, {seeds, 2}, {seeds, 5}, {wheat, 1}}),
                 .mature_longdesc = farming.S("Mature wheat plants are ready to be harvested for wheat and wheat "
                                              "seeds. They won't grow any further.")};
  // Node names count from 1 but images and heights from 0: stage 1 uses the image ending in
  // stage_0 and the height -5/16, stage 7 uses stage_6 and 7/16. That leaves stage_7 for the
  // mature plant.
  for (int n = 1; n <= 7; ++n)
    crop.stages.push_back({"vkt_farming:wheat_" + std::to_string(n),
                           farming.S("Premature Wheat Plant (Stage @1)", std::to_string(n)),
                           "vkt_farming_wheat_stage_" + std::to_string(n - 1) + ".png", kStageTops[n - 1]});
  // The stage nodes are registered while the arguments are evaluated, so they exist before
  // add_plant sets up the rule that runs on them.
  farming.add_plant("plant_wheat", "vkt_farming:wheat", register_crop_nodes(farming, crop), 25, 20);

  register_hay_block(farming);
  CraftRegistry& crafts = farming.api().crafts();
  // One row of three wheat. A recipe in this form is a list of rows, each a list of items.
  crafts.add(CraftRecipe::shaped("vkt_farming:bread", {{wheat, wheat, wheat}}));
  // Two wheat with brown dye between them give eight cookies.
  crafts.add(CraftRecipe::shaped("vkt_farming:cookie 8", {{wheat, "vkt_dye:brown", wheat}}));
  // Nine wheat make one bale and the next recipe turns one bale back into nine, so packing loses
  // nothing. Keep the two numbers equal, or wheat could be gained or lost by converting back and
  // forth.
  crafts.add(CraftRecipe::shaped("vkt_farming:hay_block", {{wheat, wheat, wheat}, {wheat, wheat, wheat}, {wheat, wheat, wheat}}));
  crafts.add(CraftRecipe::shaped("vkt_farming:wheat_item 9", {{"vkt_farming:hay_block"}}));
}

} // namespace vk
