// Potatoes: seven stages and the mature plant, the potato, the baked and the poisonous potato.
#include <string>

#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"

namespace vk {

namespace {
// Passed to the cooking recipe of the baked potato at the end of the loader.
constexpr double kBakingTime = 10;
} // namespace

void load_vkt_farming_potatoes(VktFarming& farming) {
  const std::string potato = "vkt_farming:potato_item";
  // A premature plant drops the same item that planted it, while the poisonous potato is listed
  // only for the mature plant.
  CropNodes crop{.stage_drop = DropSpec::of(potato),
                 .entry_name = farming.S("Premature Potato Plant"),
                 .entry_longdesc = farming.S(
                     "Potato plants are plants which grow on farmland under sunlight in 8 stages, but only 4 "
                     "stages can be visually told apart. On hydrated farmland, they grow a bit faster. They can "
                     "be harvested at any time but will only yield a profit when mature."),
                 .mature = {"vkt_farming:potato", farming.S("Mature Potato Plant"),
                            "vkt_farming_potatoes_stage_3.png", 1.0 / 16},
                 .mature_drop = drop_list(0, {{potato, 1}, {potato, 2}, {potato, 2}, {potato, 2},
                                              {"vkt_farming:potato_item_poison", 50}}),
                 .mature_longdesc = farming.S("Mature potato plants are ready to be harvested for potatoes. They "
                                              "won't grow any further.")};
  // The stages must be added youngest first, because grow_plant takes a name's position in the
  // list as its age. These seven and the mature node make up the eight stages the help text speaks
  // of.
  for (int n = 1; n <= 7; ++n) {
    // Seven stages share three looks: 1 and 2 get look 0, 3 and 4 get look 1, 5 to 7 get look 2.
    // The mature plant has the fourth image, stage_3.
    const int look = n <= 2 ? 0 : n <= 4 ? 1 : 2;
    // Image and height both follow the look, not the stage: n = 4 has look 1, so it gets the image
    // ending in stage_1 and the height -2/16.
    crop.stages.push_back({"vkt_farming:potato_" + std::to_string(n),
                           farming.S("Premature Potato Plant (Stage @1)", std::to_string(n)),
                           "vkt_farming_potatoes_stage_" + std::to_string(look) + ".png",
                           look == 0 ? -5.0 / 16 : look == 1 ? -2.0 / 16 : 2.0 / 16});
  }
  // The names returned here are what the growth rule runs on, so the nodes are registered before
  // the rule is.
  std::vector<std::string> stages = register_crop_nodes(farming, crop);

  // Only the plain potato sets `plants`, so it is the one item here that names a crop to plant.
  // That name must match the first stage built in the loop above. For each of the three foods,
  // `points` equals the rating of the "eatable" group, so change both together.
  register_crop_items(
      farming,
      {
          {.name = "vkt_farming:potato_item", .description = "Potato", .image = "farming_potato.png",
           .groups = {{"food", 2}, {"eatable", 1}}, .points = 1, .saturation = 0.6,
           .plants = "vkt_farming:potato_1",
           .longdesc = "Potatoes are food items which can be eaten, cooked in the furnace and planted. Pigs like "
                       "potatoes.",
           .usage = "Hold it in your hand and rightclick to eat it. Place it on top of farmland to plant it. It "
                    "grows in sunlight and grows faster on hydrated farmland. Rightclick an animal to feed it."},
          {.name = "vkt_farming:potato_item_baked", .description = "Baked Potato", .image = "farming_potato_baked.png",
           .groups = {{"food", 2}, {"eatable", 5}}, .points = 5, .saturation = 6.0,
           .longdesc = "Baked potatoes are food items which are more filling than the unbaked ones."},
          {.name = "vkt_farming:potato_item_poison", .description = "Poisonous Potato",
           .image = "farming_potato_poison.png", .groups = {{"food", 2}, {"eatable", 2}}, .points = 2,
           .saturation = 1.2,
           .longdesc = "This potato doesn't look too healthy. You can eat it to restore hunger points, but there's "
                       "a 60% chance it will poison you briefly."},
      });
  // The identifier is the key that later grow_plant calls must use. The mature node is given
  // separately and is no stage, so the rule does not select it.
  farming.add_plant("plant_potato", "vkt_farming:potato", std::move(stages), 19.75, 20);
  // The result comes first and the ingredient second.
  farming.api().crafts().add(CraftRecipe::cooking("vkt_farming:potato_item_baked", potato, kBakingTime));
}

} // namespace vk
