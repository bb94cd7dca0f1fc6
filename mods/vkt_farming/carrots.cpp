// Carrots: seven stages and the mature plant, the carrot and the golden carrot.
#include <string>

#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"

namespace vk {

// The carrot is its own seed: one item name serves as the drop of the stages, as an entry in the
// mature drop and as the thing that plants carrot_1. Nodes come first here, then the items, the
// growth entry and the golden carrot recipe.
void load_vkt_farming_carrots(VktFarming& farming) {
  const std::string carrot = "vkt_farming:carrot_item";
  // Digging an unripe plant returns the one carrot that was planted. For the mature plant at most
  // one entry is taken, so the stacks of 4, 3, 2 and 1 are alternatives and do not add up.
  CropNodes crop{.stage_drop = DropSpec::of(carrot),
                 .entry_name = farming.S("Premature Carrot Plant"),
                 .entry_longdesc = farming.S(
                     "Carrot plants are plants which grow on farmland under sunlight in 8 stages, but only 4 "
                     "stages can be visually told apart. On hydrated farmland, they grow a bit faster. They can "
                     "be harvested at any time but will only yield a profit when mature."),
                 .mature = {"vkt_farming:carrot", farming.S("Mature Carrot Plant"), "farming_carrot_4.png", 4.0 / 16},
                 .mature_drop = drop_list(1, {{carrot + " 4", 5}, {carrot + " 3", 2}, {carrot + " 2", 2}, {carrot, 1}}),
                 .mature_longdesc = farming.S("Mature carrot plants are ready to be harvested for carrots. They "
                                              "won't grow any further.")};
  // Two looks for stages 1-2 and 3-4, a third for 5-7.
  for (int n = 1; n <= 7; ++n) {
    // The look selects both the texture and the box top. For n = 4 it is 2, giving
    // farming_carrot_2.png and a top of -3/16; for n = 5 it is 3. The fourth texture is used by
    // the mature node.
    const int look = n <= 2 ? 1 : n <= 4 ? 2 : 3;
    crop.stages.push_back({"vkt_farming:carrot_" + std::to_string(n),
                           farming.S("Premature Carrot Plant (Stage @1)", std::to_string(n)),
                           "farming_carrot_" + std::to_string(look) + ".png",
                           look == 1 ? -5.0 / 16 : look == 2 ? -3.0 / 16 : 2.0 / 16});
  }
  // Seven names in growth order, without the mature node. They are kept in a local because
  // add_plant takes them further down.
  std::vector<std::string> stages = register_crop_nodes(farming, crop);

  // The carrot has both points and a plants name, so using it on a node tries to plant first and
  // eats it when nothing was planted. The golden carrot has no plants name and is simply eaten.
  register_crop_items(
      farming,
      {
          {.name = "vkt_farming:carrot_item", .description = "Carrot", .image = "farming_carrot.png",
           .groups = {{"food", 2}, {"eatable", 3}}, .points = 3, .saturation = 3.6,
           .plants = "vkt_farming:carrot_1",
           .longdesc = "Carrots can be eaten and planted. Pigs and rabbits like carrots.",
           .usage = "Hold it in your hand and rightclick to eat it. Place it on top of farmland to plant the "
                    "carrot. It grows in sunlight and grows faster on hydrated farmland. Rightclick an animal to "
                    "feed it."},
          {.name = "vkt_farming:carrot_item_gold", .description = "Golden Carrot", .image = "farming_carrot_gold.png",
           .groups = {{"brewitem", 1}, {"food", 2}, {"eatable", 6}}, .points = 6, .saturation = 14.4,
           .longdesc = "A golden carrot is a precious food item which can be eaten. It is really, really filling!"},
      });
  // The stage names are moved away here, so the vector must not be read after this call.
  farming.add_plant("plant_carrot", "vkt_farming:carrot", std::move(stages), 25, 20);

  // Eight nuggets surround one carrot in the recipe below.
  const std::string nugget = "vkt_core:gold_nugget";
  farming.api().crafts().add(CraftRecipe::shaped(
      "vkt_farming:carrot_item_gold", {{nugget, nugget, nugget}, {nugget, carrot, nugget}, {nugget, nugget, nugget}}));
}

} // namespace vk
