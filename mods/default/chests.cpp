// Chest registration: the closed and the open node of a kind, their
// operations, and the load rule that upgrades chests of older worlds.
#include "mods/default/chests.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/default/chests_locks.h"
#include "mods/default/default_table.h"
#include "mods/default/sounds.h"

namespace vk {

namespace {

constexpr int kChestSlots = 32, kChestWidth = 8;
// The list older versions kept the contents in.
constexpr const char* kOldList = "default:chest";

struct Kind {
  std::string name; // without module prefix: "chest", "chest_locked"
  std::string sound_open, sound_close;
};

std::string name_of(const ObjectRef* who) { return who && who->is_player() ? who->player_name() : std::string(); }

bool main_empty(const World& world, Pos pos) {
  const NodeMeta* meta = world.find_meta(pos);
  const InventoryList* main = meta ? meta->inventory().list("main") : nullptr;
  return !main || main->is_empty();
}

void init_chest_meta(World& world, Pos pos, const std::string& infotext) {
  NodeMeta* meta = world.meta_for_write(pos);
  if (!meta) return;
  meta->set_string("infotext", infotext);
  meta->inventory().set_size("main", kChestSlots).set_width(kChestWidth);
}

// Operations both kinds share: the action log lines of the inventory reports.
void add_inventory_reports(Api& api, ItemDef& d) {
  d.on_metadata_inventory_move = [&api](Pos pos, const std::string&, int, const std::string&, int, int,
                                        ObjectRef* player) {
    api.log().action(name_of(player) + " moves stuff in chest at " + pos_to_string(pos));
  };
  d.on_metadata_inventory_put = [&api](Pos pos, const std::string&, int, const ItemStack& stack, ObjectRef* player) {
    api.log().action(name_of(player) + " moves " + stack.name() + " to chest at " + pos_to_string(pos));
  };
  d.on_metadata_inventory_take = [&api](Pos pos, const std::string&, int, const ItemStack& stack, ObjectRef* player) {
    api.log().action(name_of(player) + " takes " + stack.name() + " from chest at " + pos_to_string(pos));
  };
}

void add_plain_ops(ChestTable& chests, const std::shared_ptr<const Kind>& kind, ItemDef& d) {
  Api& api = chests.api;
  d.on_construct = [&api](Pos pos) { init_chest_meta(api.world(), pos, "Chest"); };
  d.can_dig = [&api](Pos pos, ObjectRef*) { return main_empty(api.world(), pos); };
  d.on_rightclick = [&chests, kind](Pos pos, const Node&, ObjectRef* clicker, ItemStack stack, const PointedThing&) {
    if (auto* player = dynamic_cast<Player*>(clicker))
      chests.open_chest(pos, *player, kind->name, kind->sound_open, kind->sound_close);
    return stack;
  };
  d.on_blast = [&api, &base = chests.base](Pos pos, double) {
    std::vector<ItemStack> drops;
    base.get_inventory_drops(pos, "main", drops);
    drops.emplace_back("default:chest");
    api.world().remove_node(pos);
    return drops;
  };
}

void add_locked_ops(ChestTable& chests, const std::shared_ptr<const Kind>& kind, ItemDef& d) {
  Api& api = chests.api;
  DefaultTable& base = chests.base;
  d.on_construct = [&api](Pos pos) {
    init_chest_meta(api.world(), pos, "Locked Chest");
    if (NodeMeta* meta = api.world().meta_for_write(pos)) meta->set_string("owner", "");
  };
  d.after_place_node = [&api](Pos pos, ObjectRef* placer, ItemStack&, const PointedThing&) {
    const std::string owner = name_of(placer);
    NodeMeta* meta = api.world().meta_for_write(pos);
    // Placed by no player, it stays an unowned "Locked Chest".
    if (!meta || owner.empty()) return false;
    meta->set_string("owner", owner);
    meta->set_string("infotext", "Locked Chest (owned by " + owner + ")");
    return false;
  };
  d.can_dig = [&api, &base](Pos pos, ObjectRef* player) {
    return main_empty(api.world(), pos) && base.can_interact_with_node(player, pos);
  };
  d.allow_metadata_inventory_move = [&base](Pos pos, const std::string&, int, const std::string&, int, int count,
                                            ObjectRef* player) {
    return base.can_interact_with_node(player, pos) ? count : 0;
  };
  auto whole_stack_if_allowed = [&base](Pos pos, const std::string&, int, const ItemStack& stack, ObjectRef* player) {
    return base.can_interact_with_node(player, pos) ? stack.count() : 0;
  };
  d.allow_metadata_inventory_put = whole_stack_if_allowed;
  d.allow_metadata_inventory_take = whole_stack_if_allowed;
  d.on_rightclick = [&chests, &base, kind](Pos pos, const Node&, ObjectRef* clicker, ItemStack stack,
                                           const PointedThing&) {
    auto* player = dynamic_cast<Player*>(clicker);
    if (player && base.can_interact_with_node(player, pos))
      chests.open_chest(pos, *player, kind->name, kind->sound_open, kind->sound_close);
    return stack;
  };
  // Blast-proof: the explosion leaves the node and its contents alone.
  d.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
  add_locked_chest_key_ops(chests, d);
}

// The closed node: a cube whose faces, in the order +Y, -Y, +X, -X, +Z, -Z,
// show the top, the bottom, the first side mirrored, the second side, the
// first side again and the front, which so faces -Z.
void shape_closed(ItemDef& d, const std::vector<std::string>& t) {
  d.drawtype = DrawType::normal;
  if (t.size() >= 5) d.tiles = {t[0], t[1], t[2] + "^[transformFX", t[3], t[2], t[4]};
}

void shape_open(ItemDef& d, const std::string& closed_name) {
  d.drawtype = DrawType::mesh;
  d.mesh = "chest_open.obj";
  d.drop = DropSpec::of(closed_name);
  d.groups["not_in_creative_inventory"] = 1;
  d.selection_box.type = "fixed";
  d.selection_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.1875, 0.5}};
  // An open lid means somebody is looking inside: never dug, never blown up.
  d.can_dig = [](Pos, ObjectRef*) { return false; };
  d.on_blast = [](Pos, double) { return std::vector<ItemStack>{}; };
}

// Chests saved before the lid existed kept a stored form and their contents
// in the list "default:chest". Their stacks move into "main", which grows to
// hold every one of them.
void upgrade_old_chest(World& world, Pos pos, const ItemRegistry& items) {
  NodeMeta* meta = world.meta_for_write(pos);
  if (!meta) return;
  meta->set_string("formspec", "");
  Inventory& inv = meta->inventory();
  InventoryList* old = inv.list(kOldList);
  if (!old) return;
  const InventoryList* current = inv.list("main");
  const int size = std::max({kChestSlots, old->size(), current ? current->size() : 0});
  InventoryList& main = inv.set_size("main", size);
  if (main.width() == 0) main.set_width(kChestWidth);
  bool all_moved = true;
  for (int i = 0; i < old->size(); ++i) {
    ItemStack stack = old->get(i);
    if (stack.empty()) continue;
    if (main.get(i).empty()) main.set(i, stack);
    else if (ItemStack left = add_item(main, stack, items); !left.empty()) {
      old->set(i, left);
      all_moved = false;
      continue;
    }
    old->set(i, ItemStack());
  }
  // What found no room stays where it was rather than being lost.
  if (all_moved) inv.remove_list(kOldList);
}

} // namespace

void ChestTable::register_chest(const std::string& name, const ChestDef& def) {
  const auto kind = std::make_shared<const Kind>(Kind{name, def.sound_open, def.sound_close});
  const std::string closed_name = "default:" + name;
  const std::vector<std::string> textures = def.node.tiles;

  ItemDef d = def.node;
  d.type = ItemType::node;
  d.paramtype = ParamType::light;
  d.paramtype2 = ParamType2::facedir;
  d.legacy_facedir_simple = true;
  d.is_ground_content = false;
  if (def.protected_) add_locked_ops(*this, kind, d);
  else add_plain_ops(*this, kind, d);
  add_inventory_reports(api, d);

  ItemDef open = d;
  open.name = closed_name + "_open";
  shape_open(open, closed_name);
  ItemDef closed = std::move(d);
  closed.name = closed_name;
  shape_closed(closed, textures);

  ItemRegistry& items = api.items();
  items.register_node(std::move(closed));
  items.register_node(std::move(open));

  // "update chests to opening chests": once per world, recorded in it.
  LoadRule rule;
  rule.name = "default:upgrade_" + name + "_v2";
  rule.nodenames = {closed_name};
  rule.action = [this](const Pos& pos, const Node&) { upgrade_old_chest(api.world(), pos, api.items()); };
  api.world().register_lbm(std::move(rule));
}

void DefaultTable::register_chest(const std::string& name, const ChestDef& def) { chest->register_chest(name, def); }

void register_chests(DefaultTable& table) {
  table.chest = std::make_shared<ChestTable>(table.api, table);
  ChestTable& chests = *table.chest;
  install_chest_lid_callbacks(chests);

  const std::string top = "default_chest_top.png", side = "default_chest_side.png",
                    inside = "default_chest_inside.png";
  struct KindRow {
    const char* name;
    const char* description;
    const char* front;
    bool locked;
  };
  constexpr KindRow kinds[] = {
      {"chest", "Chest", "default_chest_front.png", false},
      {"chest_locked", "Locked Chest", "default_chest_lock.png", true},
  };
  for (const KindRow& k : kinds) {
    ChestDef def;
    def.node.description = k.description;
    def.node.tiles = {top, top, side, side, k.front, inside};
    def.node.sound = base_sounds::node_sound_wood_defaults();
    def.node.groups = {{"choppy", 2}, {"oddly_breakable_by_hand", 2}};
    def.sound_open = "default_chest_open";
    def.sound_close = "default_chest_close";
    def.protected_ = k.locked;
    chests.register_chest(k.name, def);
  }
}

} // namespace vk
