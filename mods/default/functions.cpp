/*
 * Builds form texts and holds the rules for using, emptying, digging and picking up the base
 * family's nodes and devices. Access to an owned node runs from the player's privilege to the
 * owner's name and last to the wielded key, whose secret is read from item metadata or older data.
 * Digging upwards is the one operation that keeps state between calls, in two members of the
 * table. The form builders only return text, and the join callback hands the prefix to each
 * player.
 */
#include "mods/default/functions.h"

#include "engine/actions/actions.h"
#include "engine/content/inventory_ops.h"
#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/core/serialize.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/creative/creative_table.h"
#include "mods/default/default_table.h"

namespace vk {

namespace {
// Older key data is player-carried text: small and shallow.
constexpr ParseLimits kKeyDataLimits{4096, 8};
} // namespace

std::string DefaultTable::get_hotbar_bg(double x, double y) {
  std::string out;
  for (int i = 0; i < 8; ++i)
    out += "image[" + format_real(x + i) + "," + format_real(y) + ";1,1;gui_hb_bg.png]";
  return out;
}

std::string default_form_prefix() {
  return "bgcolor[#080808BB;true]"
         "background[5,5;1,1;gui_formbg.png;true]"
         "listcolors[#00000069;#5A5A5A;#141318;#30434C;#FFF]";
}

// The second main list starts at index 8, so the hotbar's eight slots, drawn as a separate row
// above it, do not appear twice.
std::string make_survival_form() {
  return "size[8,8.5]"
         "list[current_player;main;0,4.25;8,1;]"
         "list[current_player;main;0,5.5;8,3;8]"
         "list[current_player;craft;1.75,0.5;3,3;]"
         "list[current_player;craftpreview;5.75,1.5;1,1;]"
         "image[4.75,1.5;1,1;gui_furnace_arrow_bg.png^[transformR270]"
         "listring[current_player;main]"
         "listring[current_player;craft]" +
         DefaultTable::get_hotbar_bg(0, 4.25);
}

std::optional<std::string> key_secret(const ItemStack& key) {
  std::string secret = key.get_meta("secret");
  if (!secret.empty()) return secret;
  // The older data field is consulted only when the metadata secret is empty. Text that does not
  // parse within the limits, is not an object or has no non-empty string counts as no secret.
  if (key.legacy_data().empty()) return std::nullopt;
  auto data = deserialize_table(key.legacy_data(), nullptr, kKeyDataLimits);
  if (!data || !data->is_object()) return std::nullopt;
  auto it = data->find("secret");
  if (it == data->end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

void register_form_prefix(Api& api) {
  api.players().register_on_joinplayer([](Player& p) { p.set_formspec_prepend(default_form_prefix()); });
}

void DefaultTable::get_inventory_drops(Pos pos, const std::string& list_name, std::vector<ItemStack>& drops) const {
  // A node without metadata or without the named list adds nothing, and what drops already holds
  // is kept.
  const NodeMeta* meta = api.world().find_meta(pos);
  const InventoryList* list = meta ? meta->inventory().list(list_name) : nullptr;
  if (!list) return;
  for (const ItemStack& stack : list->stacks())
    if (!stack.empty()) drops.push_back(stack);
}

bool DefaultTable::can_interact_with_node(ObjectRef* object, Pos pos) const {
  const auto* player = dynamic_cast<const Player*>(object);
  if (!player) return false;
  if (player->has_privilege("protection_bypass")) return true;
  const NodeMeta* meta = api.world().find_meta(pos);
  const std::string owner = meta ? meta->get_string("owner") : std::string();
  // A node with no owner is open to every player. Past this line the owner is non-empty, which
  // means meta was found and can be dereferenced below.
  if (owner.empty() || owner == player->player_name()) return true;
  return key_opens_lock(player->wielded_item(), meta->get_string("key_lock_secret"));
}

bool key_opens_lock(const ItemStack& wielded, const std::string& lock_secret) {
  if (wielded.name() != "default:key" || lock_secret.empty()) return false;
  auto secret = key_secret(wielded);
  return secret && *secret == lock_secret;
}

void DefaultTable::dig_up(Pos pos, const Node& node, ObjectRef* digger) {
  if (!digger) return;
  // This branch is reached from within the loop's own node_dig call, when the dug node's after-dig
  // calls back.
  if (digging_up_) {
    next_dig_up_ = DigUpStep{pos, node.name, digger};
    return;
  }
  digging_up_ = true;
  std::optional<DigUpStep> step = DigUpStep{pos, node.name, digger};
  while (step) {
    // Cleared before each dig so that an old request cannot carry the loop on. Example: with equal
    // nodes at heights 5, 6 and 7 and a call for 5, the loop digs 6, whose after-dig records 6; it
    // then digs 7, which records 7, and stops at 8, where the name differs.
    next_dig_up_.reset();
    const Pos above = step->pos + Pos{0, 1, 0};
    const Node there = api.world().get_node(above);
    if (there.name != step->name || !api.actions().node_dig(above, there, step->digger)) break;
    // Goes on only where the dug node's own after-dig asked for it.
    step = next_dig_up_;
  }
  next_dig_up_.reset();
  digging_up_ = false;
}

std::optional<ItemStack> pointed_node_rightclick(Api& api, const ItemStack& stack, ObjectRef* placer,
                                                 const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return std::nullopt;
  const Player* player = placer && placer->is_player() ? static_cast<const Player*>(placer) : nullptr;
  // Sneaking skips the node's own right-click, so the caller can go on to place its device against
  // a chest or similar node.
  if (player && player->controls().sneak) return std::nullopt;
  const Node node = api.world().get_node(pointed.under);
  const ItemDef* def = api.items().find(node.name);
  if (!def || !def->on_rightclick) return std::nullopt;
  return def->on_rightclick(pointed.under, node, placer, stack, pointed);
}

void give_picked_up(Api& api, Player& picker, const std::string& item, const Vec3d& where) {
  InventoryList* main = picker.inventory().list("main");
  ItemStack left(item);
  if (main) {
    // This return comes before the drop below, so a creative player who already holds the item
    // gets neither a second one nor a dropped one.
    if (creative_enabled_for(api.modules(), picker.player_name()) && contains_item(*main, left)) return;
    left = add_item(*main, left, api.items());
  }
  // Without a main list nothing was added, so the whole item is dropped.
  if (!left.empty()) api.world().drop_item(where, left);
}

std::string storage_shelf_form(const std::string& list, const InventoryList* contents, const std::string& slot_image,
                               const std::string& hotbar_bg) {
  constexpr int kSlots = 16, kWidth = 8;
  std::string f = "size[8,7;]list[context;" + list +
                  ";0,0.3;8,2;]list[current_player;main;0,2.85;8,1;]list[current_player;main;0,4.08;8,3;8]"
                  "listring[context;" + list + "]listring[current_player;main]" + hotbar_bg;
  for (int i = 0; i < kSlots; ++i) {
    if (contents && !contents->get(i).empty()) continue;
    // The integer division picks the row: slot 11 gives column 3 and row 1, so its image lies at 3
    // and 1.3, matching the list's start at 0.3.
    f += "image[" + std::to_string(i % kWidth) + "," + format_real(0.3 + i / kWidth) + ";1,1;" + slot_image + "]";
  }
  return f;
}

} // namespace vk
