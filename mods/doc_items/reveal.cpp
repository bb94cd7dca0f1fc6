// Reveals: entries become visible to a player who digs, punches, places,
// crafts, moves, eats or carries the item.
#include <cmath>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/doc_items.h"

namespace vk {

namespace {
// Turns what players do into revealed entries. The event handlers pass the item's name to
// reveal_item, which picks the category and marks the entry in doc_. Apart from events, step()
// scans the main list of each connected player once more than this many seconds have built up,
// which also catches items that arrived without an event.
constexpr double kScanPeriod = 8.0;
} // namespace

void DocItems::reveal_item(const std::string& player, const std::string& itemname) {
  if (player.empty() || itemname.empty()) return;
  const ItemDef* def = api_.items().find(itemname);
  if (!def) return;
  // The category has to match the one the entry is filed under; whatever is neither node nor tool
  // counts as a craft item.
  const char* category = def->type == ItemType::node ? "nodes" : def->type == ItemType::tool ? "tools" : "craftitems";
  doc_.mark_entry_as_revealed(player, category, def->name);
}

void DocItems::reveal_main_list(const std::string& player) {
  if (player.empty() || !doc_.host.main_list) return;
  for (const ItemStack& stack : doc_.host.main_list(player))
    if (!stack.empty()) reveal_item(player, stack.name());
}

void DocItems::on_dignode(const std::string& digger, const std::string& oldnode_name) {
  if (digger.empty()) return;
  reveal_item(digger, oldnode_name);
  reveal_main_list(digger); // it holds the drops by now
}

void DocItems::on_punchnode(const std::string& puncher, const std::string& node_name) {
  reveal_item(puncher, node_name);
}

void DocItems::on_placenode(const std::string& placer, const ItemStack& itemstack) {
  if (!itemstack.empty()) reveal_item(placer, itemstack.name());
}

void DocItems::on_craft(const std::string& player, const ItemStack& result) {
  if (!result.empty()) reveal_item(player, result.name());
}

void DocItems::on_player_inventory_action(const std::string& player, const std::string& action,
                                          const ItemStack& stack) {
  // Other actions, such as moving a stack within the inventory, reveal nothing.
  if ((action == "take" || action == "put") && !stack.empty()) reveal_item(player, stack.name());
}

void DocItems::on_item_eat(const std::string& eater, const ItemStack* stack_after, const std::string& replace_with) {
  if (eater.empty() || !stack_after || stack_after->empty()) return;
  reveal_item(eater, stack_after->name());
  // Without a space, find returns npos and the whole string is taken as the name.
  if (!replace_with.empty()) {
    // The replacement is an item string ("name count"); its name is the first word.
    reveal_item(eater, replace_with.substr(0, replace_with.find(' ')));
  }
}

void DocItems::step(double dtime) {
  scan_time_ += dtime;
  if (scan_time_ <= kScanPeriod) return;
  if (doc_.host.connected_players)
    for (const auto& player : doc_.host.connected_players()) reveal_main_list(player);
  // Keeps the remainder, so the rhythm doesn't drift: 8.3 leaves 0.3. A single long step of 20
  // seconds causes one scan and leaves 4, with no scans made up afterwards.
  scan_time_ = std::fmod(scan_time_, kScanPeriod);
}

} // namespace vk
