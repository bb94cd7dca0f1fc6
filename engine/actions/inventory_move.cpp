// Inventory moves between a player's lists, node inventories and free
// inventories, as the player's client asks for them.
#include <memory>

#include "engine/actions/actions.h"
#include "engine/content/detached_inventories.h"
#include "engine/content/inventory_guards.h"
#include "engine/content/node_inventory_guards.h"
#include "engine/content/stack_ops.h"
#include "engine/craft/craft_registry.h"
#include "engine/core/text.h"
#include "engine/players/forms.h"
#include "engine/map/world.h"
#include "engine/players/player.h"

namespace vk {

// Reads three forms: "node:1,2,3:main" gives position 1,2,3 and list main, "detached:shop:main"
// gives name shop and list main, and a word without a colon is taken as a plain list name. Other
// text, the empty one included, gives nullopt.
std::optional<InventoryLocation> parse_inventory_location(const std::string& text) {
  InventoryLocation loc;
  auto split_last = [](std::string_view rest, std::string& head, std::string& list) {
    // Splits at the last colon, so a detached name may hold colons itself: "a:b:main" gives head
    // a:b and list main. An empty head or an empty list is refused.
    size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == rest.size()) return false;
    head = std::string(rest.substr(0, colon));
    list = std::string(rest.substr(colon + 1));
    return true;
  };
  if (starts_with(text, "node:")) {
    std::string head;
    if (!split_last(std::string_view(text).substr(5), head, loc.list)) return std::nullopt;
    auto pos = parse_pos(head);
    if (!pos) return std::nullopt;
    loc.kind = InventoryLocation::Kind::node;
    loc.pos = *pos;
    return loc;
  }
  if (starts_with(text, "detached:")) {
    if (!split_last(std::string_view(text).substr(9), loc.name, loc.list)) return std::nullopt;
    loc.kind = InventoryLocation::Kind::detached;
    return loc;
  }
  if (text.empty() || text.find(':') != std::string::npos) return std::nullopt;
  loc.list = text;
  return loc;
}

namespace {

// One side of a move, resolved against the world.
struct Side {
  InventoryLocation loc;
  GuardedInventory inv;
  // inv.guards points at this object, and its heap address stays the same when resolve returns the
  // Side by value. It has to live until the move is done.
  std::unique_ptr<InventoryGuards> own_guards; // node guards live here
  std::string error;
};

} // namespace

// Resolves both ends before any item moves, then either crafts or moves, and tells the inventory
// callbacks last.
MoveAnswer Actions::move(Player& player, const MoveRequest& request) {
  MoveAnswer out;
  out.error = player.action_refusal();
  if (!out.error.empty()) return out;
  auto resolve = [&](const std::string& text) {
    Side side;
    auto loc = parse_inventory_location(text);
    if (!loc) {
      side.error = "bad inventory location \"" + text + "\"";
      return side;
    }
    side.loc = *loc;
    switch (loc->kind) {
    case InventoryLocation::Kind::player:
      side.inv.inventory = &player.inventory();
      break;
    case InventoryLocation::Kind::node: {
      if (!s_.world.get_node_or_nothing(loc->pos)) {
        side.error = "node " + pos_to_string(loc->pos) + " is not loaded";
      } else if (!within_reach(player.eye_pos(), loc->pos, reach(player.wielded_item()))) {
        side.error = "node " + pos_to_string(loc->pos) + " is out of reach";
      } else if (!s_.world.find_meta(loc->pos)) {
        // Refused before meta_for_write is reached, so a move is not what asks for writable
        // metadata on a node that has none.
        side.error = "node " + pos_to_string(loc->pos) + " has no inventory";
      } else {
        side.own_guards = std::make_unique<InventoryGuards>(node_inventory_guards(s_.world.def_at(loc->pos), loc->pos));
        side.inv = {&s_.world.meta_for_write(loc->pos)->inventory(), side.own_guards.get()};
      }
      break;
    }
    case InventoryLocation::Kind::detached: {
      DetachedInventory* d = s_.detached.find(loc->name);
      if (!d || !s_.detached.usable_by(loc->name, player.player_name()))
        side.error = "no free inventory \"" + loc->name + "\" for " + player.player_name();
      else side.inv = d->guarded();
      break;
    }
    }
    return side;
  };
  Side from = resolve(request.from);
  Side to = resolve(request.to);
  if (!from.error.empty() || !to.error.empty()) {
    // When both ends fail, the error of the source is the one reported.
    out.error = from.error.empty() ? to.error : from.error;
    return out;
  }
  // The list name alone decides, so a node or detached list called craftpreview is refused too. On
  // this path from_index and count are not used: one craft gives its whole result.
  if (from.loc.list == "craftpreview" || to.loc.list == "craftpreview") {
    // The result preview is the engine's: taking from it crafts, nothing goes into it.
    if (to.loc.list == "craftpreview" || from.loc.kind != InventoryLocation::Kind::player)
      out.error = "list craftpreview only gives craft results";
    else
      out = take_craft_result(player, to.inv, to.loc.list, request.to_index);
    return out;
  }
  // Copied before move_items, since the source slot may be empty or hold the swapped item
  // afterwards. The stack shown to the callbacks is built from this copy.
  const ItemStack before = from.inv.inventory->list(from.loc.list)
                               ? from.inv.inventory->list(from.loc.list)->get(request.from_index)
                               : ItemStack{};
  InventoryMove m{from.loc.list, request.from_index, to.loc.list, request.to_index, request.count};
  MoveOutcome r = move_items(from.inv, to.inv, m, &player, s_.items);
  out.moved = r.moved;
  out.swapped = r.swapped;
  out.error = r.error;
  if (r.moved <= 0) return out;

  const bool from_player = from.loc.kind == InventoryLocation::Kind::player;
  const bool to_player = to.loc.kind == InventoryLocation::Kind::player;
  // Runs before the callbacks, so they find the preview already brought up to date with the grid.
  if (from.loc.list == "craft" || to.loc.list == "craft") update_craft_preview(player);
  // The callbacks hear only of moves that touch a player's list; a move between two nodes ends
  // here.
  if (!from_player && !to_player) return out;
  // Describes what moved, not what the slot held: 3 items taken from a stack of 10 give a stack of
  // 3 with the old name, wear and metadata.
  InventoryAction info{from.loc.list, to.loc.list, request.from_index, request.to_index, r.moved,
                       ItemStack(before.name(), r.moved, before.wear())};
  info.stack.meta() = before.meta();
  // Named from the side of the player's inventory: items entering it are a put, items leaving it a
  // take.
  const char* action = from_player && to_player ? "move" : (to_player ? "put" : "take");
  // Loops over a copy, so a callback that registers another one does not invalidate the iteration.
  for (const auto& fn : std::vector<InventoryActionFn>(on_inventory_)) fn(player, action, info);
  return out;
}

// Makes its checks against a predicted craft, because take_craft is the step that works on the
// grid. After that step nothing is refused any more, and what does not fit is given or dropped.
MoveAnswer Actions::take_craft_result(Player& player, GuardedInventory to, const std::string& list, int index) {
  MoveAnswer out;
  InventoryList* dst = to.inventory->list(list);
  InventoryList* grid = player.inventory().list("craft");
  if (!dst) out.error = "no list \"" + list + "\"";
  else if (index < 0 || index >= dst->size()) out.error = "destination slot out of range";
  else if (!grid) out.error = "player " + player.player_name() + " has no craft list";
  if (!out.error.empty()) return out;
  ItemStack slot = dst->get(index);
  const ItemStack preview = s_.crafts.predict_craft(*grid, &player);
  if (preview.empty()) out.error = "nothing to craft";
  else if (!slot.empty() && !slot.same_item(preview)) out.error = "the destination slot holds another item";
  // The result enters the destination as any put does: its guard sees the
  // whole result, and a part of a craft cannot be taken.
  const InventoryGuards* guards = to.guards;
  if (out.error.empty() && guards && guards->allow_put) {
    // A negative answer sets no limit. For a result of 4, an answer of 3 refuses the whole craft,
    // while 4 or -1 lets it through.
    int allowed = guards->allow_put(list, index, preview, &player);
    if (allowed >= 0 && allowed < preview.count()) out.error = "the destination refuses the craft result";
  }
  if (!out.error.empty()) return out;
  CraftRegistry::Taken taken = s_.crafts.take_craft(*grid, &player);
  // Fills slot and returns what did not fit: with a stack limit of 99, a slot of 97 and a result
  // of 4 end as moved 2 and left 2.
  ItemStack left = add_to_stack(slot, taken.item, s_.items);
  dst->set(index, slot);
  out.moved = taken.item.count() - left.count();
  if (guards && guards->on_put && out.moved > 0)
    guards->on_put(list, index, ItemStack(taken.item.name(), out.moved, taken.item.wear()), &player);
  give_or_drop(player, left);
  for (const ItemStack& extra : taken.extra) give_or_drop(player, extra);
  update_craft_preview(player);
  return out;
}

} // namespace vk
