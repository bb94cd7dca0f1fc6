// Pumpkins: seeds, stem stages, the mature and bent stems, the faceless and
// the carved pumpkin, the jack o'lantern and the pumpkin pie.
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_files.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

const char* const kSide = "farming_pumpkin_side.png";
const char* const kTop = "farming_pumpkin_top.png";

// Builds what the three pumpkin blocks have in common. The name is left unset, so a caller has to
// supply it before the node is registered. Each call returns a definition of its own, which the
// caller can change without affecting the other two.
ItemDef pumpkin_block(VktFarming& farming, const char* description, const char* front, const char* longdesc) {
  ItemDef def;
  def.description = farming.S(description);
  def.custom["_doc_items_longdesc"] = farming.S(longdesc);
  // The order is top, bottom and then the four sides, with the front last. The faceless pumpkin
  // passes the side image as its front, so all its sides look alike.
  def.tiles = {kTop, kTop, kSide, kSide, kSide, front};
  // The front can face different ways because the rotation is kept in the node's param2.
  def.paramtype2 = ParamType2::facedir;
  def.stack_max = 64;
  def.groups = {{"handy", 1}, {"axey", 1}, {"plant", 1}, {"building_block", 1}, {"dig_by_piston", 1},
                {"enderman_takable", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::wood);
  def.custom["_vkt_blast_resistance"] = 5;
  def.custom["_vkt_hardness"] = 1;
  return def;
}

} // namespace

void load_vkt_farming_pumpkin(VktFarming& farming) {
  Api& api = farming.api();
  const std::string seeds = "vkt_farming:pumpkin_seeds";
  // One drop table serves both the premature stages and the mature stem, which gets it through
  // add_gourd below.
  const DropSpec drop = stem_drop(seeds);
  // The prefix plus a stage number forms the node names, so the first is "vkt_farming:pumpkin_1".
  // The seeds further down name that node as the one they plant, and the two have to agree.
  std::vector<std::string> stages = register_stem_stages(
      farming, {.prefix = "vkt_farming:pumpkin_",
                .description = "Premature Pumpkin Stem (Stage @1)",
                .entry_name = farming.S("Premature Pumpkin Stem"),
                .entry_longdesc = farming.S("Pumpkin stems grow on farmland in 8 stages. On hydrated farmland, the "
                                            "growth is a bit quicker. Mature pumpkin stems are able to grow "
                                            "pumpkins."),
                .image = "vkt_farming_pumpkin_stem_disconnected.png",
                .drop = drop});
  // The full-grown name must be the same as `full_unconnected_stem` in the add_gourd call, or
  // grown stems would not be the nodes the gourd rule runs on. It is stored as plain text here, so
  // it can be given before that stem is registered.
  farming.add_plant("plant_pumpkin_stem", "vkt_farming:pumpkintige_unconnect", std::move(stages), 30, 5);

  ItemDef faceless = pumpkin_block(farming, "Faceless Pumpkin", kSide,
                                   "A faceless pumpkin is a decorative block. It can be carved with shears to "
                                   "obtain pumpkin seeds.");
  faceless.name = "vkt_farming:pumpkin";
  faceless.custom["_doc_items_usagehelp"] = farming.S("To carve a face into the pumpkin, use the shears on the side you want to carve.");
  api.items().register_node(faceless);

  ItemDef carved = pumpkin_block(farming, "Pumpkin", "farming_pumpkin_face.png",
                                 "A pumpkin can be worn as a helmet. Pumpkins grow from pumpkin stems, which in "
                                 "turn grow from pumpkin seeds.");
  // These two groups are added on top of the shared ones and concern the carved pumpkin alone, the
  // one described as wearable.
  carved.groups["armor_head"] = 1;
  carved.groups["non_combat_armor"] = 1;

  // The stem gets no name here, as it travels separately as `stem_itemstring`.
  ItemDef stem;
  stem.description = farming.S("Mature Pumpkin Stem");
  // The tint FFA800 is 255, 168, 0, the same colour as kRipe in stems.cpp, and the strength 127 is
  // the same too. The mature stem thus carries the colour the stages shade towards; change both
  // places together.
  stem.tiles = {"vkt_farming_pumpkin_stem_disconnected.png^[colorize:#FFA800:127"};
  stem.inventory_image = stem.wield_image = stem.tiles[0];
  stem.custom["_doc_items_longdesc"] = farming.S(
      "A mature pumpkin stem attempts to grow a pumpkin at one of its four adjacent blocks. A pumpkin can only "
      "grow on top of farmland, dirt or a grass block. When a pumpkin is next to a pumpkin stem, the pumpkin stem "
      "immediately bends and connects to the pumpkin. A connected pumpkin stem can't grow another pumpkin. As "
      "soon all pumpkins around the stem have been removed, the stem is ready to grow pumpkins again.");

  // Both definitions are moved into the call and must not be used after it. The unconnected stem
  // and the registered stem are the same node here. The golem callback holds a reference to
  // `farming`, which must therefore live as long as the nodes do.
  farming.add_gourd({.full_unconnected_stem = "vkt_farming:pumpkintige_unconnect",
                     .connected_stem_basename = "vkt_farming:pumpkintige_linked",
                     .stem_itemstring = "vkt_farming:pumpkintige_unconnect",
                     .stem_def = std::move(stem),
                     .stem_drop = drop,
                     .gourd_itemstring = "vkt_farming:pumpkin_face",
                     .gourd_def = std::move(carved),
                     .grow_interval = 30,
                     .grow_chance = 15,
                     .connected_stem_texture = "vkt_farming_pumpkin_stem_connected.png^[colorize:#FFA800:127",
                     .on_construct_extra = [&farming](const Pos& pos) { farming.golem_checks(pos); }});

  // Starts from the same base as the pumpkins but is registered directly, since it is crafted from
  // a carved pumpkin and does not grow on a stem.
  ItemDef lantern = pumpkin_block(farming, "Jack o'Lantern", "farming_pumpkin_face_light.png",
                                  "A jack o'lantern is a traditional Halloween decoration made from a pumpkin. "
                                  "It glows brightly.");
  lantern.name = "vkt_farming:pumpkin_face_light";
  // This replaces the whole group list instead of adding to it, so the lantern loses "plant" and
  // "enderman_takable" from the shared base.
  lantern.groups = {{"handy", 1}, {"axey", 1}, {"building_block", 1}, {"dig_by_piston", 1}};
  lantern.light_source = 14;
  lantern.paramtype = ParamType::light;
  lantern.is_ground_content = false;
  // The carved pumpkin gets this check through `on_construct_extra`; the lantern does not pass
  // through add_gourd and has to set it itself.
  lantern.on_construct = [&farming](Pos pos) { farming.golem_checks(pos); };
  api.items().register_node(std::move(lantern));

  // The seeds are what starts the chain: they plant stage 1, the growth rule leads to the mature
  // stem, and the gourd rule grows the pumpkin. The pie sets no `plants` and keeps its "eatable"
  // rating equal to its points, 8.
  register_crop_items(
      farming,
      {
          {.name = "vkt_farming:pumpkin_seeds", .description = "Pumpkin Seeds",
           .image = "vkt_farming_pumpkin_seeds.png", .groups = {{"craftitem", 1}},
           .plants = "vkt_farming:pumpkin_1",
           .longdesc = "Grows into a pumpkin stem which in turn grows pumpkins. Chickens like pumpkin seeds.",
           .usage = "Place the pumpkin seeds on farmland (which can be created with a hoe) to plant a pumpkin "
                    "stem. Pumpkin stems grow in sunlight and grow faster on hydrated farmland. When mature, the "
                    "stem attempts to grow a pumpkin next to it. Rightclick an animal to feed it pumpkin seeds."},
          {.name = "vkt_farming:pumpkin_pie", .description = "Pumpkin Pie", .image = "vkt_farming_pumpkin_pie.png",
           .groups = {{"food", 2}, {"eatable", 8}}, .points = 8, .saturation = 4.8,
           .longdesc = "A pumpkin pie is a tasty food item which can be eaten."},
      });
  CraftRegistry& crafts = api.crafts();
  // Each inner list is one row of the grid, so the pumpkin lies above the torch.
  crafts.add(CraftRecipe::shaped("vkt_farming:pumpkin_face_light", {{"vkt_farming:pumpkin_face"}, {"vkt_torches:torch"}}));
  // The number after the item name is the count: one pumpkin gives four seeds. The carved pumpkin
  // has its own recipe below because a recipe names one exact item.
  crafts.add(CraftRecipe::shaped("vkt_farming:pumpkin_seeds 4", {{"vkt_farming:pumpkin"}}));
  crafts.add(CraftRecipe::shaped("vkt_farming:pumpkin_seeds 4", {{"vkt_farming:pumpkin_face"}}));
  // Either pumpkin makes the pie, so the loop adds one recipe for each; the three ingredients may
  // lie anywhere in the grid.
  for (const char* pumpkin : {"vkt_farming:pumpkin", "vkt_farming:pumpkin_face"})
    crafts.add(CraftRecipe::shapeless("vkt_farming:pumpkin_pie", {pumpkin, "vkt_core:sugar", "vkt_throwing:egg"}));
}

} // namespace vk
