// Melons: seeds, stem stages, the mature and bent stems, the melon block and slices.
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

// Builds the chain from seed to slice: seeds plant the first stem stage, the stages lead to the
// mature stem, and add_gourd lets that stem grow melons and bend. The steps share node names as
// plain strings, so they must be kept equal across the calls.
void load_vkt_farming_melon(VktFarming& farming) {
  const std::string seeds = "vkt_farming:melon_seeds", slice = "vkt_farming:melon_item";
  // One drop list for the seven stages, the mature stem and the bent stems, so digging a stem
  // gives the same chances of seeds at any age.
  const DropSpec drop = stem_drop(seeds);
  // The stages are named melontige_1 to melontige_7. The description is passed with its @1 still
  // open, unlike the entry texts, which are translated here.
  std::vector<std::string> stages = register_stem_stages(
      farming, {.prefix = "vkt_farming:melontige_",
                .description = "Premature Melon Stem (Stage @1)",
                .entry_name = farming.S("Premature Melon Stem"),
                .entry_longdesc = farming.S("Melon stems grow on farmland in 8 stages. On hydrated farmland, the "
                                            "growth is a bit quicker. Mature melon stems are able to grow melons."),
                .image = "vkt_farming_melon_stem_disconnected.png",
                .stage_group = true,
                .drop = drop});
  // The mature stem is named here before it is registered by add_gourd further down, so this call
  // can rely on nothing but its name.
  farming.add_plant("plant_melon_stem", "vkt_farming:melontige_unconnect", std::move(stages), 30, 5);

  // Name, selection box, groups, drop and leaf sound are not set here; add_gourd fills them in.
  ItemDef stem;
  stem.description = farming.S("Mature Melon Stem");
  stem.tiles = {"vkt_farming_melon_stem_disconnected.png^[colorize:#FFA800:127"};
  stem.inventory_image = stem.wield_image = stem.tiles[0];
  stem.custom["_doc_items_create_entry"] = true;
  stem.custom["_doc_items_longdesc"] = farming.S(
      "A mature melon stem attempts to grow a melon at one of its four adjacent blocks. A melon can only grow on "
      "top of farmland, dirt or a grass block. When a melon is next to a melon stem, the melon stem immediately "
      "bends and connects to the melon. While connected, a melon stem can't grow another melon. As soon all "
      "melons around the stem have been removed, the stem is ready to grow melons again.");

  // No on_construct or after_dig_node is given, so add_gourd installs the ones that bend and
  // straighten neighbouring stems. Setting either here would switch that part off.
  ItemDef melon;
  melon.description = farming.S("Melon");
  melon.custom["_doc_items_longdesc"] = farming.S(
      "A melon is a block which can be grown from melon stems, which in turn are grown from melon seeds. It can "
      "be harvested for melon slices.");
  melon.tiles = {"farming_melon_top.png", "farming_melon_top.png", "farming_melon_side.png"};
  melon.stack_max = 64;
  melon.groups = {{"handy", 1}, {"axey", 1}, {"plant", 1}, {"building_block", 1}, {"enderman_takable", 1},
                  {"dig_by_piston", 1}};
  // At most one entry is taken, so a melon yields a single stack of 3 to 7 slices. The stack of 3
  // has rarity 1, the lowest in the list.
  melon.drop = drop_list(1, {{slice + " 7", 14}, {slice + " 6", 10}, {slice + " 5", 5}, {slice + " 4", 2},
                             {slice + " 3", 1}});
  melon.sound = VktSounds::make(VktSounds::Preset::wood);
  melon.custom["_vkt_blast_resistance"] = 5;
  melon.custom["_vkt_hardness"] = 1;

  // The unconnected stem and the registered stem share one name, so the node registered here is
  // the one the connect step and the growth rule look for. The bent stems add a suffix to the base
  // name, as in melontige_linked_r. Both definitions are moved in and must not be used afterwards.
  farming.add_gourd({.full_unconnected_stem = "vkt_farming:melontige_unconnect",
                     .connected_stem_basename = "vkt_farming:melontige_linked",
                     .stem_itemstring = "vkt_farming:melontige_unconnect",
                     .stem_def = std::move(stem),
                     .stem_drop = drop,
                     .gourd_itemstring = "vkt_farming:melon",
                     .gourd_def = std::move(melon),
                     .grow_interval = 25,
                     .grow_chance = 15,
                     .connected_stem_texture = "vkt_farming_melon_stem_connected.png^[colorize:#FFA800:127"});

  // The seeds name the first stem stage and have no points, so they are only planted. The slice
  // has points and plants nothing, so it is eaten at a node too.
  register_crop_items(
      farming,
      {
          {.name = "vkt_farming:melon_seeds", .description = "Melon Seeds", .image = "vkt_farming_melon_seeds.png",
           .groups = {{"craftitem", 1}}, .plants = "vkt_farming:melontige_1",
           .longdesc = "Grows into a melon stem which in turn grows melons. Chickens like melon seeds.",
           .usage = "Place the melon seeds on farmland (which can be created with a hoe) to plant a melon stem. "
                    "Melon stems grow in sunlight and grow faster on hydrated farmland. When mature, the stem "
                    "will attempt to grow a melon at the side. Rightclick an animal to feed it melon seeds."},
          {.name = "vkt_farming:melon_item", .description = "Melon Slice", .image = "farming_melon.png",
           .groups = {{"food", 2}, {"eatable", 2}}, .points = 2, .saturation = 1.2,
           .longdesc = "This is a food item which can be eaten."},
      });
  CraftRegistry& crafts = farming.api().crafts();
  // One slice gives one seed item. Nine slices make a melon, while digging one returns at most
  // seven, so crafting and digging in turn cannot multiply slices.
  crafts.add(CraftRecipe::shaped(seeds, {{slice}}));
  crafts.add(CraftRecipe::shaped("vkt_farming:melon", {{slice, slice, slice}, {slice, slice, slice}, {slice, slice, slice}}));
}

} // namespace vk
