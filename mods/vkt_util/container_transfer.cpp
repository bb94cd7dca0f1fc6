// Single-item transfers between container nodes (chests, shulker boxes,
// furnaces, double chests), steered by each node's group "container".
#include "engine/content/inventory_ops.h"
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// The values are the numbers of the group "container" and must stay equal to them, because
// read_side stores the raw group value as the kind. A number without a name here, such as 1, has
// no default list, so it is refused unless the caller names the list.
enum ContainerKind {
  kNone = 0,
  kPlain = 2,
  kShulkerBox = 3,
  kFurnace = 4,
  kDoubleLeft = 5,
  kDoubleRight = 6,
  kNoTransfer = 7,
};

// One side of a transfer: the node and its kind.
struct Side {
  Pos pos;
  Node node;
  int kind = kNone;
};

// Gives nothing when the world has no node to report at pos, which makes the whole transfer fail.
std::optional<Side> read_side(const World& world, const Pos& pos) {
  auto node = world.get_node_or_nothing(pos);
  if (!node) return std::nullopt;
  return Side{pos, *node, world.def_at(pos).group("container")};
}

// A right half stands for its left half; nothing when that is not found.
std::optional<Side> normalise(const World& world, Side side) {
  // Only the left half is used from here on, so that both halves of a double container act as one.
  // With facing 0, a right half at x 5 is looked up at x 4, and the node there must have kind 5 or
  // the transfer is refused.
  if (side.kind != kDoubleRight) return side;
  auto left_pos = VktUtil::get_double_container_neighbor_pos(side.pos, side.node.param2, "right");
  if (!left_pos) return std::nullopt;
  auto left = read_side(world, *left_pos);
  if (!left || left->kind != kDoubleLeft) return std::nullopt;
  return left;
}

// The inventory of the other half of a left half, or nullptr.
Inventory* other_half_inventory(World& world, const Side& left) {
  // An absent neighbour ends the lookup before its metadata is opened for writing.
  auto pos = VktUtil::get_double_container_neighbor_pos(left.pos, left.node.param2, "left");
  if (!pos || !world.get_node_or_nothing(*pos)) return nullptr;
  NodeMeta* meta = world.meta_for_write(*pos);
  return meta ? &meta->inventory() : nullptr;
}

std::optional<std::string> default_source_list(int kind) {
  // A furnace gives from "dst", while default_destination_list fills its "src". A right half has
  // no entry because normalise has already replaced it with its left half.
  if (kind == kPlain || kind == kShulkerBox || kind == kDoubleLeft) return "main";
  if (kind == kFurnace) return "dst";
  return std::nullopt;
}

std::optional<std::string> default_destination_list(int kind) {
  if (kind == kPlain || kind == kShulkerBox || kind == kDoubleLeft) return "main";
  if (kind == kFurnace) return "src";
  return std::nullopt;
}

} // namespace

std::optional<Pos> VktUtil::get_double_container_neighbor_pos(const Pos& pos, int facing, const std::string& side) {
  // Offsets of the other half by facing, seen from the right half; the left
  // half finds the right one the opposite way.
  static constexpr Pos to_left_half[4] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
  // The facing indexes the table of four offsets, so a param2 beyond 3 has to stop here.
  if (facing < 0 || facing > 3) return std::nullopt;
  // Facing 1 gives the offset (0, 0, 1): a right half at z 7 finds its left half at z 8, and that
  // left half, asked with the same facing, gets back to z 7.
  const Pos offset = to_left_half[facing];
  return side == "right" ? pos + offset : pos - offset;
}

std::optional<int> VktUtil::get_eligible_transfer_item_slot(const Inventory& src, const std::string& src_list,
                                                            const Inventory* dst, const std::string& dst_list,
                                                            const SlotCondition& condition) {
  const InventoryList* list = src.list(src_list);
  if (!list) return std::nullopt;
  for (int i = 0; i < list->size(); ++i) {
    const ItemStack stack = list->get(i);
    // The condition is called only for non-empty stacks. dst is passed on without being read here,
    // which is why get_first_occupied_inventory_slot can hand in nullptr. List positions start at
    // 0, so position 0 is answered as slot 1.
    if (!stack.empty() && (!condition || condition(stack, src, src_list, dst, dst_list))) return i + 1;
  }
  return std::nullopt;
}

std::optional<int> VktUtil::get_first_occupied_inventory_slot(const Inventory& inv, const std::string& list) {
  return get_eligible_transfer_item_slot(inv, list, nullptr, "");
}

bool VktUtil::move_item(Inventory& src, const std::string& src_list, int slot, Inventory& dst,
                        const std::string& dst_list) const {
  if (slot == -1) {
    auto first = get_first_occupied_inventory_slot(src, src_list);
    if (!first) return false;
    slot = *first;
  }
  InventoryList* from = src.list(src_list);
  if (!from || from->is_empty() || slot < 1 || slot > from->size()) return false;
  ItemStack stack = from->get(slot - 1);
  if (stack.empty()) return false;
  InventoryList* to = dst.list(dst_list);
  const ItemStack one = stack.peek(1);
  // Room is checked for a single item before anything changes, so a refused move leaves both lists
  // as they were and the caller may try another destination.
  if (!to || !room_for_item(*to, one, api_.items())) return false;
  stack.take(1);
  // The reduced stack is written back before the item is added. If both lists are the same one,
  // the reverse order could overwrite the slot that just received the item.
  from->set(slot - 1, stack);
  add_item(*to, one, api_.items());
  return true;
}

// Resolves both nodes to a kind and a left half, picks the slot, then leaves the move itself to
// move_item. The checks before that return false without touching an item.
bool VktUtil::move_item_container(Pos source, Pos destination, const std::optional<std::string>& src_list_given,
                                  int slot, const std::optional<std::string>& dst_list_given) {
  World& world = api_.world();
  auto src_read = read_side(world, source);
  auto dst_read = read_side(world, destination);
  if (!src_read || !dst_read || src_read->kind == kNoTransfer) return false;
  auto src = normalise(world, *src_read);
  auto dst = normalise(world, *dst_read);
  if (!src || !dst) return false;

  NodeMeta* src_meta = world.meta_for_write(src->pos);
  NodeMeta* dst_meta = world.meta_for_write(dst->pos);
  if (!src_meta || !dst_meta) return false;
  // A pointer, because the search below may switch it to the other half's inventory.
  Inventory* src_inv = &src_meta->inventory();
  Inventory& dst_inv = dst_meta->inventory();

  const auto src_list = src_list_given ? src_list_given : default_source_list(src->kind);
  if (!src_list) return false;

  const ItemRegistry& items = api_.items();
  auto item_group = [&items](const ItemStack& stack, const char* group) {
    const ItemDef* def = items.find(stack.name());
    return def ? def->group(group) : 0;
  };
  if (slot == -1) {
    // Into a shulker box only what is no shulker box of any kind.
    SlotCondition eligible;
    if (dst->kind == kShulkerBox)
      eligible = [&](const ItemStack& stack, const Inventory&, const std::string&, const Inventory*,
                     const std::string&) { return item_group(stack, "shulker_box") == 0; };
    const std::string dst_list_name = dst_list_given.value_or("");
    auto found = get_eligible_transfer_item_slot(*src_inv, *src_list, &dst_inv, dst_list_name, eligible);
    // Only a search goes on to the right half; a slot given by the caller is counted in the left
    // half's inventory.
    if (!found && src->kind == kDoubleLeft) {
      src_inv = other_half_inventory(world, *src);
      if (!src_inv) return false;
      found = get_eligible_transfer_item_slot(*src_inv, *src_list, &dst_inv, dst_list_name, eligible);
    }
    if (!found) return false;
    slot = *found;
  }
  // A slot given by the caller has not been through the search, so stacks with shulker_box group 1
  // are turned away here as well.
  if (dst->kind == kShulkerBox) {
    const InventoryList* list = src_inv->list(*src_list);
    if (list && slot >= 1 && slot <= list->size() && item_group(list->get(slot - 1), "shulker_box") == 1)
      return false;
  }
  // A list named by the caller would get past the default lookup below, so these two kinds have to
  // be refused on their own.
  if (dst->kind == kNoTransfer || dst->kind == kNone) return false;
  const auto dst_list = dst_list_given ? dst_list_given : default_destination_list(dst->kind);
  if (!dst_list) return false;

  bool moved = move_item(*src_inv, *src_list, slot, dst_inv, *dst_list);
  // A failed move changed nothing, so the same slot can be tried against the right half when the
  // left one has no room.
  if (!moved && dst->kind == kDoubleLeft)
    if (Inventory* other = other_half_inventory(world, *dst))
      moved = move_item(*src_inv, *src_list, slot, *other, *dst_list);
  // The furnace's own timer decides whether it can burn now.
  if (moved && dst->kind == kFurnace) world.start_timer(dst->pos, 1.0);
  return moved;
}

bool VktUtil::is_fuel(const ItemStack& item) const {
  if (item.empty()) return false;
  // A single item is looked up, so the stack size plays no part; a time of 0 means that it does
  // not burn.
  return api_.crafts().fuel(item.peek(1)).time != 0;
}

bool VktUtil::is_fuel(const std::string& itemstring) const {
  auto stack = parse_item_string(itemstring);
  // Text that does not parse counts as no fuel.
  return stack && is_fuel(*stack);
}

} // namespace vk
