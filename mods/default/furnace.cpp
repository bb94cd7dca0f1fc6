#include "mods/default/furnace.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"
#include "mods/default/furnace_forms.h"
#include "mods/default/furnace_smelting.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

constexpr const char* kIdle = "default:furnace";
constexpr const char* kBurning = "default:furnace_active";
// The timer runs every second while the furnace burns, and a second after
// items are put in.
constexpr double kTimerInterval = 1.0;

struct ListSize {
  const char* name;
  int size, width;
};
constexpr ListSize kLists[] = {{"src", 1, 0}, {"fuel", 1, 0}, {"dst", 4, 2}};

// Creates the lists that are missing (a furnace set without its
// construction), leaving existing ones and their stacks alone.
void ensure_lists(Inventory& inv) {
  for (const ListSize& l : kLists)
    if (!inv.has_list(l.name)) inv.set_size(l.name, l.size).set_width(l.width);
}

bool lists_empty(const NodeMeta* meta) {
  if (!meta) return true;
  for (const ListSize& l : kLists)
    if (const InventoryList* list = meta->inventory().list(l.name); list && !list->is_empty()) return false;
  return true;
}

// A stored time that is absent, no number or negative reads as 0.
double stored_time(const NodeMeta& meta, const char* key) { return std::max(0.0, meta.get_float(key)); }

// A builder another module cleared falls back to the base one.
std::string inactive_form(const DefaultTable& table) {
  return table.get_furnace_inactive_formspec ? table.get_furnace_inactive_formspec() : furnace_inactive_formspec();
}

std::string active_form(const DefaultTable& table, int fuel_percent, int item_percent) {
  return table.get_furnace_active_formspec ? table.get_furnace_active_formspec(fuel_percent, item_percent)
                                           : furnace_active_formspec(fuel_percent, item_percent);
}

bool furnace_timer(DefaultTable& table, Pos pos, double elapsed) {
  World& world = table.api.world();
  NodeMeta* meta = world.meta_for_write(pos);
  if (!meta) return false;
  Inventory& inv = meta->inventory();
  ensure_lists(inv);
  FurnaceTimes times{stored_time(*meta, "fuel_time"), stored_time(*meta, "fuel_totaltime"),
                     stored_time(*meta, "src_time")};
  InventoryList& fuel = *inv.list("fuel");
  const SmeltResult result =
      smelt(times, {*inv.list("src"), fuel, *inv.list("dst")}, elapsed, table.api.crafts(), table.api.items());
  const FurnaceStatus status = furnace_status(times, result, fuel.get(0).empty());

  // The builders are looked up now: another module may have replaced them.
  const std::string form = status.active ? active_form(table, status.fuel_percent, status.item_percent)
                                         : inactive_form(table);
  meta = world.meta_for_write(pos);
  if (!meta) return false;
  meta->set_float("fuel_totaltime", times.fuel_totaltime);
  meta->set_float("fuel_time", times.fuel_time);
  meta->set_float("src_time", times.src_time);
  meta->set_string("formspec", form);
  meta->set_string("infotext", status.infotext);

  const Node node = world.get_node(pos);
  const char* wanted = status.active ? kBurning : kIdle;
  if (node.name != wanted) world.swap_node(pos, Node{wanted, node.param1, node.param2});
  if (!status.active) world.stop_timer(pos);
  return status.active;
}

std::string player_name(ObjectRef* player) { return player ? player->player_name() : std::string(); }

int allow_put(DefaultTable& table, Pos pos, const std::string& list, const ItemStack& stack, ObjectRef* player) {
  World& world = table.api.world();
  if (world.is_protected(pos, player_name(player))) return 0;
  if (list == "fuel") {
    if (table.api.crafts().fuel(stack).time == 0) return 0;
    const NodeMeta* meta = world.find_meta(pos);
    const InventoryList* src = meta ? meta->inventory().list("src") : nullptr;
    if (!src || src->is_empty())
      if (NodeMeta* m = world.meta_for_write(pos)) m->set_string("infotext", "Furnace is empty");
    return stack.count();
  }
  if (list == "src") return stack.count();
  return 0; // the output only gives
}

// The operations both nodes share: the dig guard, the timer, the inventory
// guards and the blast.
ItemDef furnace_base(DefaultTable& table) {
  DefaultTable* t = &table;
  ItemDef d;
  d.description = "Furnace";
  d.paramtype2 = ParamType2::facedir;
  // Facing values of very old map data are read as simple facings.
  d.legacy_facedir_simple = true;
  d.is_ground_content = false;
  d.sound = base_sounds::node_sound_stone_defaults();
  d.can_dig = [t](Pos pos, ObjectRef*) { return lists_empty(t->api.world().find_meta(pos)); };
  d.on_timer = [t](Pos pos, double elapsed) { return furnace_timer(*t, pos, elapsed); };
  d.allow_metadata_inventory_put = [t](Pos pos, const std::string& list, int, const ItemStack& stack,
                                       ObjectRef* player) { return allow_put(*t, pos, list, stack, player); };
  d.allow_metadata_inventory_move = [t](Pos pos, const std::string& from_list, int from_index,
                                        const std::string& to_list, int, int, ObjectRef* player) {
    const NodeMeta* meta = t->api.world().find_meta(pos);
    const InventoryList* from = meta ? meta->inventory().list(from_list) : nullptr;
    if (!from) return 0;
    return allow_put(*t, pos, to_list, from->get(from_index), player);
  };
  d.allow_metadata_inventory_take = [t](Pos pos, const std::string&, int, const ItemStack& stack, ObjectRef* player) {
    return t->api.world().is_protected(pos, player_name(player)) ? 0 : stack.count();
  };
  // Both nodes keep their contents in an explosion: the lists, then the furnace.
  d.on_blast = [t](Pos pos, double) {
    std::vector<ItemStack> drops;
    for (const ListSize& l : kLists) t->get_inventory_drops(pos, l.name, drops);
    drops.emplace_back(kIdle);
    t->api.world().remove_node(pos);
    return drops;
  };
  return d;
}

void register_idle(DefaultTable& table) {
  DefaultTable* t = &table;
  World& world = table.api.world();
  ItemDef d = furnace_base(table);
  d.name = kIdle;
  // Top, bottom, right, left, back, front.
  d.tiles = {"default_furnace_top.png",  "default_furnace_bottom.png", "default_furnace_side.png",
             "default_furnace_side.png", "default_furnace_side.png",   "default_furnace_front.png"};
  d.groups = {{"cracky", 2}};
  d.on_construct = [t](Pos pos) {
    NodeMeta* meta = t->api.world().meta_for_write(pos);
    if (!meta) return;
    meta->set_string("formspec", inactive_form(*t));
    ensure_lists(meta->inventory());
  };
  // Items put or moved in wake the furnace a second later; taking does not.
  d.on_metadata_inventory_move = [&world](Pos pos, const std::string&, int, const std::string&, int, int,
                                          ObjectRef*) { world.start_timer(pos, kTimerInterval); };
  d.on_metadata_inventory_put = [&world](Pos pos, const std::string&, int, const ItemStack&, ObjectRef*) {
    world.start_timer(pos, kTimerInterval);
  };
  table.api.items().register_node(std::move(d));
}

void register_burning(DefaultTable& table) {
  ItemDef d = furnace_base(table);
  d.name = kBurning;
  // The front's flames: 16 x 16 frames stacked vertically, a 1.5 s loop,
  // drawn from both sides.
  d.tiles = {"default_furnace_top.png",  "default_furnace_bottom.png", "default_furnace_side.png",
             "default_furnace_side.png", "default_furnace_side.png",
             "default_furnace_front_active.png^[vertical_frames:16x16:1.5"};
  d.light_source = 8;
  d.groups = {{"cracky", 2}, {"not_in_creative_inventory", 1}};
  d.drop = DropSpec::of(kIdle);
  table.api.items().register_node(std::move(d));
}

} // namespace

void register_furnace(DefaultTable& table) {
  table.get_furnace_active_formspec = furnace_active_formspec;
  table.get_furnace_inactive_formspec = furnace_inactive_formspec;
  register_idle(table);
  register_burning(table);
}

} // namespace vk
