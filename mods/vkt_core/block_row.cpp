/*
 * Turns catalogue rows into node definitions. A row is consumed in the process: its groups, drop
 * and tiles are moved out, so the caller must not read them afterwards.
 */
#include "mods/vkt_core/block_row.h"

#include "mods/doc_items/doc_items.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

std::string build_help_text(const VktCore& core) {
  if (DocItems* items = find_doc_items(core.api())) return items->temp.build;
  return "This block is a building block for creating various buildings.";
}

ItemDef make_block(const VktCore& core, BlockRow row) {
  ItemDef def;
  def.type = ItemType::node;
  def.name = "vkt_core:" + row.name;
  // An empty description leaves the field unset, as for forms that are only variants of another
  // block.
  if (!row.description.empty()) def.description = core.S(row.description);
  def.groups = std::move(row.groups);
  def.custom["_vkt_hardness"] = row.hardness;
  def.custom["_vkt_blast_resistance"] = row.blast;
  def.drop = std::move(row.drop);
  def.sound = VktSounds::make(row.sound);
  def.tiles = std::move(row.tiles);
  def.stack_max = 64;
  def.is_ground_content = row.ground;
  // Only Help::own reads longdesc; rows with the other two kinds may leave it empty.
  switch (row.help) {
    case Help::own: def.custom["_doc_items_longdesc"] = core.S(row.longdesc); break;
    case Help::build: def.custom["_doc_items_longdesc"] = build_help_text(core); break;
    case Help::none: def.custom["_doc_items_create_entry"] = false; break;
  }
  if (row.visible) def.custom["_doc_items_hidden"] = false;
  return def;
}

DropSpec first_of(std::vector<std::pair<std::string, int>> item_and_rarity) {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  d.max_items = 1;
  // With max_items at 1 the order matters: an entry that always succeeds belongs last, or those
  // after it are never reached.
  for (auto& [item, rarity] : item_and_rarity) d.entries.push_back(DropEntry{{std::move(item)}, rarity, {}});
  return d;
}

} // namespace vk
