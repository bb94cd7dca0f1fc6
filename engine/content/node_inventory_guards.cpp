/*
 * Builds the callbacks a guarded inventory move uses for one node: three answer how many items may
 * pass, three report what did. Each holds the definition's address and its own copy of the
 * position, and passes its arguments on with the position put in front.
 */
#include "engine/content/node_inventory_guards.h"

namespace vk {

InventoryGuards node_inventory_guards(const ItemDef& def, Pos pos) {
  // Each guard reads the definition at call time, so overrides made after
  // the guards were built still apply.
  const ItemDef* d = &def;
  InventoryGuards g;
  g.allow_move = [d, pos](const std::string& fl, int fi, const std::string& tl, int ti, int count, ObjectRef* p) {
    // A definition without this operation allows the full count asked for.
    return d->allow_metadata_inventory_move ? d->allow_metadata_inventory_move(pos, fl, fi, tl, ti, count, p) : count;
  };
  g.allow_put = [d, pos](const std::string& l, int i, const ItemStack& s, ObjectRef* p) {
    return d->allow_metadata_inventory_put ? d->allow_metadata_inventory_put(pos, l, i, s, p) : s.count();
  };
  g.allow_take = [d, pos](const std::string& l, int i, const ItemStack& s, ObjectRef* p) {
    return d->allow_metadata_inventory_take ? d->allow_metadata_inventory_take(pos, l, i, s, p) : s.count();
  };
  g.on_move = [d, pos](const std::string& fl, int fi, const std::string& tl, int ti, int count, ObjectRef* p) {
    // A report has no answer to fall back on, so an unset operation is just skipped.
    if (d->on_metadata_inventory_move) d->on_metadata_inventory_move(pos, fl, fi, tl, ti, count, p);
  };
  g.on_put = [d, pos](const std::string& l, int i, const ItemStack& s, ObjectRef* p) {
    if (d->on_metadata_inventory_put) d->on_metadata_inventory_put(pos, l, i, s, p);
  };
  g.on_take = [d, pos](const std::string& l, int i, const ItemStack& s, ObjectRef* p) {
    if (d->on_metadata_inventory_take) d->on_metadata_inventory_take(pos, l, i, s, p);
  };
  return g;
}

} // namespace vk
