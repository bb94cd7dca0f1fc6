// Beetroot: its seeds, three stages and the mature plant, the beetroot and its soup.
#include <string>

#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"

namespace vk {

// Items are registered first, then the nodes, the growth entry and the soup recipe. The parts are
// tied together by name: the seeds plant vkt_farming:beetroot_0, which the loop below creates as
// its first stage, so a renamed stage has to change in both places.
void load_vkt_farming_beetroot(VktFarming& farming) {
  const std::string seeds = "vkt_farming:beetroot_seeds", beetroot = "vkt_farming:beetroot_item";
  // The fields set in a row decide its behaviour in register_crop_items. The seeds have a plants
  // name and no points, so they are placed but not eaten. The beetroot and the soup have points
  // and no plants name, so they are eaten at a node as well as into the air.
  register_crop_items(
      farming,
      {
          {.name = "vkt_farming:beetroot_seeds", .description = "Beetroot Seeds",
           .image = "vkt_farming_beetroot_seeds.png", .groups = {{"craftitem", 1}},
           .plants = "vkt_farming:beetroot_0", .longdesc = "Grows into a beetroot plant. Chickens like beetroot seeds.",
           .usage = "Place the beetroot seeds on farmland (which can be created with a hoe) to plant a beetroot "
                    "plant. They grow in sunlight and grow faster on hydrated farmland. Rightclick an animal to "
                    "feed it beetroot seeds."},
          {.name = "vkt_farming:beetroot_item", .description = "Beetroot", .image = "vkt_farming_beetroot.png",
           .groups = {{"food", 2}, {"eatable", 1}}, .points = 1, .saturation = 1.2,
           .longdesc = "Beetroots are both used as food item and a dye ingredient. Pigs like beetroots, too.",
           .usage = "Hold it in your hand and right-click to eat it. Rightclick an animal to feed it."},
          {.name = "vkt_farming:beetroot_soup", .description = "Beetroot Soup", .image = "vkt_farming_beetroot_soup.png",
           .groups = {{"food", 3}, {"eatable", 6}}, .points = 6, .saturation = 7.2, .replace = "vkt_core:bowl",
           .stack_max = 1, .longdesc = "Beetroot soup is a food item."},
      });

  // Selection box tops measured from the cell centre, while the box bottom is at -0.5. The heights
  // are therefore 3/16, 5/16 and 10/16, and the mature plant's 3/16 gives 11/16. The loop below
  // indexes this array by stage, so a further stage needs a further top.
  const double tops[] = {-5.0 / 16, -3.0 / 16, 2.0 / 16};
  // An unripe plant gives back one seed item. The mature list takes at most two of its entries:
  // the beetroot has rarity 1, the three seed stacks rarity 4.
  CropNodes crop{.stage_drop = DropSpec::of(seeds),
                 .entry_name = farming.S("Premature Beetroot Plant"),
                 .entry_longdesc = farming.S(
                     "Beetroot plants are plants which grow on farmland under sunlight in 4 stages. On hydrated "
                     "farmland, they grow a bit faster. They can be harvested at any time but will only yield a "
                     "profit when mature."),
                 .mature = {"vkt_farming:beetroot", farming.S("Mature Beetroot Plant"), "vkt_farming_beetroot_3.png",
                            3.0 / 16},
                 .mature_drop = drop_list(2, {{beetroot, 1}, {seeds + " 3", 4}, {seeds + " 2", 4}, {seeds, 4}}),
                 .mature_longdesc = farming.S("A mature beetroot plant is a farming plant which is ready to be "
                                              "harvested for a beetroot and some beetroot seeds. It won't grow any "
                                              "further."),
                 .mature_groups = {{"beetroot", 4}}};
  // Nodes count from 0, their descriptions from 1.
  for (int n = 0; n < 3; ++n) {
    // For n = 2 this gives node beetroot_2 with texture 2 and the description "Stage 3". Texture 3
    // belongs to the mature node.
    const std::string stage = std::to_string(n);
    crop.stages.push_back({"vkt_farming:beetroot_" + stage,
                           farming.S("Premature Beetroot Plant (Stage @1)", std::to_string(n + 1)),
                           "vkt_farming_beetroot_" + stage + ".png", tops[n]});
  }
  // The nodes are registered while the arguments are evaluated, so they exist before add_plant
  // runs. The returned names are the three stages, youngest first; the mature node is passed
  // separately.
  farming.add_plant("plant_beetroot", "vkt_farming:beetroot", register_crop_nodes(farming, crop), 68, 3);

  // Six beetroots above one bowl make one soup. The same bowl item is the soup's replace value, so
  // it is handed back after eating.
  farming.api().crafts().add(CraftRecipe::shaped(
      "vkt_farming:beetroot_soup", {{beetroot, beetroot, beetroot}, {beetroot, beetroot, beetroot}, {"", "vkt_core:bowl", ""}}));
}

} // namespace vk
