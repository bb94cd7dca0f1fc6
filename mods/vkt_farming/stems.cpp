// The premature stem stages that melon and pumpkin seeds grow into.
#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_farming/crops.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {
// One more colour step than there are stages: stage 7 is step 7 of 8, and the final colour is left
// to the mature stem.
constexpr int kStages = 7, kColourSteps = 8;
constexpr RgbColor kYoung{46, 157, 46}, kRipe{255, 168, 0};
} // namespace

// The number after the seed name is the count, so the entries give one, two or three seeds.
DropSpec stem_drop(const std::string& seeds) {
  return drop_list(1, {{seeds, 6}, {seeds + " 2", 31}, {seeds + " 3", 125}});
}

std::vector<std::string> register_stem_stages(VktFarming& farming, const StemStages& stems) {
  Api& api = farming.api();
  std::vector<std::string> names;
  for (int s = 1; s <= kStages; ++s) {
    ItemDef def;
    def.name = stems.prefix + std::to_string(s);
    def.description = farming.S(stems.description, std::to_string(s));
    def.drawtype = DrawType::plantlike;
    def.paramtype = ParamType::light;
    def.sunlight_propagates = true;
    def.walkable = false;
    def.drop = stems.drop;
    def.selection_box.type = "fixed";
    // The box grows by an eighth of a node per stage: its top is at -0.375 for stage 1 and 0.375
    // for stage 7. The image below keeps pace, shifted down 14 pixels of 16 at stage 1 and 2 at
    // stage 7.
    def.selection_box.fixed = {{-0.15, -0.5, -0.15, 0.15, -0.5 + s / 8.0, 0.15}};
    def.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}, {"plant", 1}, {"attached_node", 1},
                  {"dig_by_water", 1}, {"destroy_by_lava_flow", 1}};
    // Stores the stage number as the group's rating, so a stem's age can be read from its groups.
    // The pumpkin stems do not ask for it.
    if (stems.stage_group) def.groups["plant_melon_stem"] = s;
    def.sound = VktSounds::make(VktSounds::Preset::leaves);
    def.custom["_vkt_blast_resistance"] = 0;
    // The stem image drawn lower the younger it is, then tinted.
    const std::string texture = "([combine:16x16:0," + std::to_string((8 - s) * 2) + "=" + stems.image +
                                ")^[colorize:" + VktFarming::stem_color(kYoung, kRipe, s, kColourSteps) + ":127";
    def.tiles = {texture};
    def.inventory_image = def.wield_image = texture;
    // Only the first stage has a help entry; the others suppress theirs and are made aliases of it
    // after the loop.
    if (s == 1) {
      def.custom["_doc_items_entry_name"] = stems.entry_name;
      def.custom["_doc_items_longdesc"] = stems.entry_longdesc;
    } else {
      def.custom["_doc_items_create_entry"] = false;
    }
    api.items().register_node(std::move(def));
    names.push_back(stems.prefix + std::to_string(s));
  }
  if (Doc* doc = find_doc(api))
    for (size_t i = 1; i < names.size(); ++i) doc->add_entry_alias("nodes", names[0], "nodes", names[i]);
  return names;
}

} // namespace vk
