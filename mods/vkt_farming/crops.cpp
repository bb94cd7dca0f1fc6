/*
 * Turns plain descriptions of crops into registered nodes and items. A crop's stages and its
 * mature plant go through one shared node builder, and the registering function then adds help
 * texts and extra groups before handing each definition to the item registry. The names it returns
 * are what the crop loaders pass on to the growth rules. Planting and eating are attached to the
 * items as callbacks that run long after loading; some of them hold a reference to the farming
 * table, which therefore has to outlive the registered items.
 */
#include "mods/vkt_farming/crops.h"

#include "engine/content/registry.h"
#include "engine/players/eating.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

// Builds what stages and mature plants have in common. Help fields and crop-specific groups are
// left to register_crop_nodes, so a change here reaches every node that function registers.
ItemDef crop_node(const CropStage& stage, const DropSpec& drop) {
  ItemDef def;
  def.name = stage.name;
  def.description = stage.description;
  def.drawtype = DrawType::plantlike;
  def.tiles = {stage.texture};
  def.inventory_image = def.wield_image = stage.texture;
  def.paramtype = ParamType::light;
  def.sunlight_propagates = true;
  def.walkable = false;
  def.paramtype2 = ParamType2::meshoptions;
  def.place_param2 = 3;
  def.has_place_param2 = true;
  def.selection_box.type = "fixed";
  // The box spans the full cell width and rises from the cell floor at -0.5 to the given top. A
  // top of -5/16 makes it 3/16 high.
  def.selection_box.fixed = {{-0.5, -0.5, -0.5, 0.5, stage.top, 0.5}};
  def.groups = {{"dig_immediate", 3}, {"not_in_creative_inventory", 1}, {"plant", 1}, {"attached_node", 1},
                {"dig_by_water", 1}, {"destroy_by_lava_flow", 1}, {"dig_by_piston", 1}};
  def.sound = VktSounds::make(VktSounds::Preset::leaves);
  def.drop = drop;
  def.custom["_vkt_blast_resistance"] = 0;
  return def;
}

} // namespace

// Each pair becomes an entry with a single item string, and a count may be part of that string, as
// in a seed name followed by " 3".
DropSpec drop_list(int max_items, const std::vector<std::pair<std::string, int>>& entries) {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  d.max_items = max_items;
  for (const auto& [item, rarity] : entries) d.entries.push_back(DropEntry{.items = {item}, .rarity = rarity});
  return d;
}

std::vector<std::string> register_crop_nodes(VktFarming& farming, const CropNodes& crop) {
  Api& api = farming.api();
  std::vector<std::string> names;
  for (const CropStage& stage : crop.stages) {
    ItemDef def = crop_node(stage, crop.stage_drop);
    // The name list is empty only in the first pass, so the youngest stage carries the help entry
    // and later ones suppress theirs. This relies on the stages being ordered youngest first.
    if (names.empty()) {
      def.custom["_doc_items_entry_name"] = crop.entry_name;
      def.custom["_doc_items_longdesc"] = crop.entry_longdesc;
    } else {
      def.custom["_doc_items_create_entry"] = false;
    }
    api.items().register_node(std::move(def));
    names.push_back(stage.name);
  }
  ItemDef mature = crop_node(crop.mature, crop.mature_drop);
  // Assigned after the shared groups are in place, so a group listed in both takes the crop's
  // rating.
  for (const auto& [group, rating] : crop.mature_groups) mature.groups[group] = rating;
  mature.custom["_doc_items_longdesc"] = crop.mature_longdesc;
  api.items().register_node(std::move(mature));
  // The help module is optional; without it the aliases are skipped. Counting from 1 leaves out
  // the first stage, which is the target, and an empty list adds nothing.
  if (Doc* doc = find_doc(api))
    for (size_t i = 1; i < names.size(); ++i) doc->add_entry_alias("nodes", names[0], "nodes", names[i]);
  return names;
}

void register_crop_items(VktFarming& farming, const std::vector<CropItem>& rows) {
  Api& api = farming.api();
  for (const CropItem& row : rows) {
    ItemDef def;
    def.name = row.name;
    def.description = farming.S(row.description);
    def.inventory_image = row.image;
    def.groups = row.groups;
    def.stack_max = row.stack_max;
    def.custom["_doc_items_longdesc"] = farming.S(row.longdesc);
    // The pointer is read through, so a row must not set usage to null.
    if (*row.usage) def.custom["_doc_items_usagehelp"] = farming.S(row.usage);
    // An owned copy for the callbacks below, which are still called after the rows have gone.
    const std::string plants = row.plants;
    if (row.points > 0) {
      def.custom["_vkt_saturation"] = row.saturation;
      def.on_secondary_use = api.eating().item_eat(row.points, row.replace);
    }
    if (row.points > 0 && plants.empty()) {
      def.on_place = def.on_secondary_use;
    } else if (row.points > 0) {
      // An empty result from place_seed means nothing was planted, and then the food is eaten.
      // When it does hold a stack, that stack is returned and no eating takes place.
      def.on_place = [&farming, plants, points = row.points](ItemStack stack, ObjectRef* placer,
                                                             const PointedThing& pointed) {
        if (auto planted = farming.place_seed(stack, placer, pointed, plants)) return *planted;
        return farming.api().eating().do_item_eat(points, "", std::move(stack), placer, pointed);
      };
    } else if (!plants.empty()) {
      // Seeds that could not be planted come back as the stack that was passed in.
      def.on_place = [&farming, plants](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
        return farming.place_seed(stack, placer, pointed, plants).value_or(stack);
      };
    }
    api.items().register_craftitem(std::move(def));
  }
}

} // namespace vk
