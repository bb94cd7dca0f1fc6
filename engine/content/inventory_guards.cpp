/*
 * Moves items between two slots under the guards of both sides. The move is validated first, then
 * the guards cut the count, then the stacks merge or swap, and the reports come last. Up to the
 * first slot write, work is done on copies, so each refusal leaves both slots as this function
 * found them.
 */
#include "engine/content/inventory_guards.h"

#include "engine/content/registry.h"
#include "engine/content/stack_ops.h"

namespace vk {

namespace {

// Applies one guard answer to the count; -1 leaves it whole.
int limit(int count, int allowed) { return allowed < 0 ? count : (allowed < count ? allowed : count); }

// Stands in for a missing guards pointer, so the code below tests only the single functions.
const InventoryGuards kNoGuards;

const InventoryGuards& guards_of(const GuardedInventory& side) { return side.guards ? *side.guards : kNoGuards; }

MoveOutcome refused(std::string why) {
  MoveOutcome out;
  out.error = std::move(why);
  return out;
}

} // namespace

MoveOutcome move_items(GuardedInventory from, GuardedInventory to, const InventoryMove& move, ObjectRef* player,
                       const ItemRegistry& items) {
  if (!from.inventory || !to.inventory) return refused("no such inventory");
  InventoryList* src = from.inventory->list(move.from_list);
  InventoryList* dst = to.inventory->list(move.to_list);
  if (!src) return refused("no list \"" + move.from_list + "\"");
  if (!dst) return refused("no list \"" + move.to_list + "\"");
  if (move.from_index < 0 || move.from_index >= src->size()) return refused("source slot out of range");
  if (move.to_index < 0 || move.to_index >= dst->size()) return refused("destination slot out of range");
  // Decided by pointer, not by list: a move between two lists of one inventory asks allow_move,
  // not take and put.
  const bool same_inventory = from.inventory == to.inventory;
  if (same_inventory && src == dst && move.from_index == move.to_index)
    return refused("source and destination are the same slot");

  ItemStack source = src->get(move.from_index);
  if (source.empty()) return refused("nothing to move");
  const ItemStack target = dst->get(move.to_index);
  // Zero, a negative count or more than the slot holds all mean the whole stack.
  int count = move.count <= 0 || move.count > source.count() ? source.count() : move.count;

  const InventoryGuards& gf = guards_of(from);
  const InventoryGuards& gt = guards_of(to);
  bool endless_source = false;
  if (same_inventory) {
    if (gf.allow_move)
      count = limit(count, gf.allow_move(move.from_list, move.from_index, move.to_list, move.to_index, count, player));
  } else {
    if (gf.allow_take) {
      int allowed = gf.allow_take(move.from_list, move.from_index, source.peek(count), player);
      // Noted before limit turns -1 into the whole count and the difference is lost.
      endless_source = allowed == -1;
      count = limit(count, allowed);
    }
    // The put guard sees the count already cut by the take guard: if 10 are asked for and take
    // allows 6, put is asked about 6 and can only lower that.
    if (count > 0 && gt.allow_put) count = limit(count, gt.allow_put(move.to_list, move.to_index, source.peek(count), player));
  }
  if (count <= 0) return refused("the inventory refused the move");

  MoveOutcome out;
  ItemStack moved; // what arrived, for the reports
  if (!target.empty() && !target.same_item(source)) {
    // A different item at the destination: only a whole-stack move swaps.
    if (count != source.count() || endless_source) return refused("the destination slot holds another item");
    // The returning stack must be allowed whole: a guard that permits 3 of 5 refuses the swap.
    const int back = target.count();
    if (same_inventory) {
      // The other stack moves the other way: the guard is asked about that move
      // too, or a swap would carry any item into a slot that refuses it.
      if (gf.allow_move &&
          limit(back, gf.allow_move(move.to_list, move.to_index, move.from_list, move.from_index, back, player)) < back)
        return refused("the inventory refused the swap");
    } else {
      if (gt.allow_take && limit(back, gt.allow_take(move.to_list, move.to_index, target, player)) < back)
        return refused("the inventory refused the swap");
      if (gf.allow_put && limit(back, gf.allow_put(move.from_list, move.from_index, target, player)) < back)
        return refused("the inventory refused the swap");
    }
    src->set(move.from_index, target);
    dst->set(move.to_index, source);
    out.moved = count;
    out.swapped = true;
    moved = source;
  } else {
    ItemStack slot = target;
    ItemStack left = add_to_stack(slot, source.peek(count), items);
    // With a maximum of 99, moving 60 onto 50 leaves 11 over, so 49 moved and the source keeps 11.
    out.moved = count - left.count();
    if (out.moved <= 0) return refused("no room in the destination slot");
    // Copied before the take below shrinks `source`, so the reports get the amount that arrived.
    moved = source.peek(out.moved);
    dst->set(move.to_index, slot);
    if (!endless_source) {
      source.take(out.moved);
      src->set(move.from_index, source);
    }
  }

  if (same_inventory) {
    if (gf.on_move) gf.on_move(move.from_list, move.from_index, move.to_list, move.to_index, out.moved, player);
  } else {
    // Both slots are already written here, so a report that reads the inventories sees the
    // finished move. A swap also reports the stack that went back, again put before take.
    if (gt.on_put) gt.on_put(move.to_list, move.to_index, moved, player);
    if (gf.on_take) gf.on_take(move.from_list, move.from_index, moved, player);
    if (out.swapped) {
      if (gf.on_put) gf.on_put(move.from_list, move.from_index, target, player);
      if (gt.on_take) gt.on_take(move.to_list, move.to_index, target, player);
    }
  }
  return out;
}

} // namespace vk
