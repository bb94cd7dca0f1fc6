// Snowable soils, their snowed variants and the snow cover nodes switch one
// another in their construct and after-destruct operations.
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

// The rating has to be exactly 1: a node outside the group, or one rated differently in it, does
// not count as cover.
bool is_snow_cover(const ItemDef& def) { return def.group("snow_cover") == 1; }

} // namespace

// Builds the snowed variant as an edited copy of `clear`, so whatever is not changed here stays
// the same in both. `clear` has to be registered first, since there would be nothing to copy.
void VktCore::register_snowed_node(const std::string& snowed, const std::string& clear,
                                   std::optional<std::vector<std::string>> tiles,
                                   std::optional<NodeSounds> sounds) {
  ItemRegistry& items = api_.items();
  std::optional<ItemDef> def = items.copy_of(clear);
  if (!def) api_.modules().fatal("vkt_core: snowed node " + snowed + " needs " + clear + " registered first");
  // Read before the description is cleared, because the last step adds a help alias only for a
  // soil that had one.
  bool had_description = !def->description.empty();
  def->name = snowed;
  def->description.clear();
  def->custom.erase("_doc_items_longdesc");
  def->custom.erase("_doc_items_usagehelp");
  def->custom["_doc_items_create_entry"] = false;
  def->groups["not_in_creative_inventory"] = 1;
  if (def->group("grass_block") == 1) {
    def->groups.erase("grass_block_no_snow");
    def->groups["grass_block_snow"] = 1;
  }
  def->groups.erase("enderman_takable");
  def->groups.erase("spreading_dirt_type");
  // This is the way back: clear_snow_dirt swaps to the name stored here, and without it the soil
  // would stay snowed after the snow is gone.
  def->custom["_vkt_snowless"] = items.resolve(clear);
  def->tiles = tiles ? *tiles
                     : std::vector<std::string>{"default_snow.png", "default_dirt.png",
                                                "vkt_core_grass_side_snowed.png"};
  if (sounds) {
    def->sound = *sounds;
  } else {
    NodeSounds s;
    s.footstep = {"pedology_snow_soft_footstep", 0.5};
    def->sound = VktSounds::apply(VktSounds::Preset::dirt, s);
  }
  // `def` is moved away here, so the alias below takes the name from the registered definition.
  const ItemDef& registered = items.register_node(std::move(*def));
  if (had_description) help_alias(items.resolve(clear), registered.name);
}

void VktCore::clear_snow_dirt(const Pos& pos, const Node& node) {
  const ItemDef* def = api_.items().find(node.name);
  if (!def) return;
  std::string snowless = def->field<std::string>("_vkt_snowless", "");
  if (snowless.empty()) return;
  // Changing only the name in a copy carries the node's other values over to the clear soil.
  Node clear = node;
  clear.name = snowless;
  api_.world().swap_node(pos, clear);
}

// Handles soil that appears under snow already lying there; on_snow_construct handles the opposite
// order.
void VktCore::on_snowable_construct(const Pos& pos) {
  World& world = api_.world();
  if (!is_snow_cover(world.def_at(pos + Pos{0, 1, 0}))) return;
  Node node = world.get_node(pos);
  std::string snowed = world.def_at(pos).field<std::string>("_vkt_snowed", "");
  if (snowed.empty()) return;
  node.name = snowed;
  world.swap_node(pos, node);
}

void VktCore::on_snow_construct(const Pos& pos) {
  World& world = api_.world();
  Pos below = pos - Pos{0, 1, 0};
  Node node = world.get_node(below);
  std::string snowed = world.def_at(below).field<std::string>("_vkt_snowed", "");
  if (snowed.empty()) return;
  node.name = snowed;
  world.swap_node(below, node);
}

// The snow is already gone when this runs, so `pos` holds whatever took its place.
void VktCore::after_snow_destruct(const Pos& pos) {
  World& world = api_.world();
  // Snow replaced by snow (stacking) keeps the soil below snowed.
  if (is_snow_cover(world.def_at(pos))) return;
  Pos below = pos - Pos{0, 1, 0};
  clear_snow_dirt(below, world.get_node(below));
}

} // namespace vk
