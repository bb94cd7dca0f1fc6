/*
 * Keeps the registered recipes and answers crafting, cooking and fuel questions with them. A
 * recipe is validated, stored and, while names still resolve as when the index last looked,
 * indexed at once; otherwise the next query brings the index up to date. A query resolves the item
 * names, asks the index for the best recipe and works on a copy of the stacks, which it returns as
 * the state after one craft. take_craft writes that copy back to the inventory list before the
 * callbacks run, while predict_craft drops it.
 */
#include "engine/craft/craft_registry.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/content/registry.h"

namespace vk {

namespace {

ItemStack checked_item_string(const std::string& text, const char* what) {
  std::string error;
  auto s = parse_item_string(text, &error);
  if (!s) throw std::invalid_argument(std::string(what) + ": " + error);
  if (s->empty()) throw std::invalid_argument(std::string(what) + " is empty");
  return std::move(*s);
}

bool has_ingredient(const std::vector<std::string>& items) {
  for (const auto& i : items)
    if (!i.empty()) return true;
  return false;
}

// Throws for a recipe that cannot be registered; gives the output it checked,
// so that preparing the recipe need not parse it again.
std::optional<ItemStack> validate(const CraftRecipe& r) {
  std::optional<ItemStack> output;
  for (const auto& [from, to] : r.replacements) {
    if (from.empty()) throw std::invalid_argument("a replacement names no ingredient");
    checked_item_string(to, "replacement");
  }
  switch (r.kind) {
  case CraftKind::shaped: {
    output = checked_item_string(r.output, "craft output");
    if (r.rows.size() > 3) throw std::invalid_argument("a shaped recipe has at most 3 rows");
    bool filled = false;
    for (const auto& row : r.rows) {
      if (row.size() > 3) throw std::invalid_argument("a shaped recipe has at most 3 cells a row");
      filled = filled || has_ingredient(row);
    }
    if (!filled) throw std::invalid_argument("a shaped recipe needs at least one ingredient");
    break;
  }
  case CraftKind::shapeless: {
    output = checked_item_string(r.output, "craft output");
    int n = 0;
    // Empty items are not counted, as prepare drops them too, so 9 filled ones among more entries
    // still pass.
    for (const auto& i : r.items) n += i.empty() ? 0 : 1;
    if (n == 0 || n > 9) throw std::invalid_argument("a shapeless recipe needs 1 to 9 ingredients");
    break;
  }
  case CraftKind::cooking:
    output = checked_item_string(r.output, "cooking output");
    if (!has_ingredient(r.items)) throw std::invalid_argument("a cooking entry needs an input");
    if (r.cooktime && !(std::isfinite(*r.cooktime) && *r.cooktime >= 0))
      throw std::invalid_argument("cooking time must be a number of seconds, 0 or more");
    break;
  case CraftKind::fuel:
    if (!has_ingredient(r.items)) throw std::invalid_argument("a fuel entry needs an input");
    if (!(std::isfinite(r.burntime) && r.burntime >= 0))
      throw std::invalid_argument("burn time must be a number of seconds, 0 or more");
    break;
  case CraftKind::toolrepair:
    if (!std::isfinite(r.additional_wear)) throw std::invalid_argument("additional wear must be a number");
    break;
  }
  return output;
}

// Two worn tools of one kind make one with their remaining uses added, plus
// the entry's additional wear (negative: a bonus); nothing when worn out.
ItemStack repaired(const ItemStack& a, const ItemStack& b, double additional_wear) {
  // Uses left are 65536 less the wear. Wear 40000 and 50000 leave 25536 and 15536, together 41072,
  // so the new wear is 24464; additional wear of -0.02 takes off 1311 more and gives 23153.
  int64_t left = (65536 - int64_t(a.wear())) + (65536 - int64_t(b.wear()));
  int64_t wear = 65536 - left + int64_t(std::llround(additional_wear * 65536));
  if (wear >= 65536) return {};
  // Two little-worn tools have more uses left than one tool holds, so the wear comes out below 0
  // and is held there: 1000 and 2000 give -62536.
  return ItemStack(a.name(), 1, int(wear < 0 ? 0 : wear));
}

} // namespace

CraftRegistry::CraftRegistry(const ItemRegistry& items) : items_(items), built_naming_(items.naming_revision()) {}

const CraftRecipe& CraftRegistry::add(CraftRecipe recipe) {
  // Validation throws before anything is stored, so a refused recipe leaves the registry as it
  // was.
  std::optional<ItemStack> output = validate(recipe);
  // Each recipe has its own allocation, so the returned reference, the index and earlier results
  // keep valid pointers while recipes_ grows.
  recipes_.push_back(std::make_unique<CraftRecipe>(std::move(recipe)));
  // Kept up to date as recipes come; once names may resolve otherwise than
  // when the index last looked, new recipes wait for the next query.
  if (built_naming_ == items_.naming_revision()) index_.add(*recipes_.back(), items_, std::move(output));
  return *recipes_.back();
}

const CraftIndex& CraftRegistry::index() const {
  if (built_naming_ != items_.naming_revision()) {
    // Names go first, for the recipes already in; those that waited are then prepared with the
    // current names. index_.size() is the first one waiting, because recipes enter the index in
    // the order of recipes_.
    index_.refresh_names(items_);
    for (size_t i = index_.size(); i < recipes_.size(); ++i) index_.add(*recipes_[i], items_);
    built_naming_ = items_.naming_revision();
  }
  return index_;
}

void CraftRegistry::consume(const PreparedRecipe& p, std::vector<ItemStack>& cells,
                            std::vector<ItemStack>& extra) const {
  // A replacement serves one cell a craft: with two matching cells in the grid and one replacement
  // for them, the second cell leaves nothing behind.
  std::vector<bool> used(p.replacements.size(), false);
  for (auto& cell : cells) {
    if (cell.empty()) continue;
    const std::string& name = items_.resolve(cell.name());
    const ItemDef* def = items_.find(name);
    ItemStack replacement;
    for (size_t j = 0; j < p.replacements.size(); ++j) {
      if (used[j] || !p.replacements[j].first.matches(name, def)) continue;
      used[j] = true;
      replacement = p.replacements[j].second;
      break;
    }
    cell.take(1);
    if (replacement.empty()) continue;
    if (cell.empty()) cell = replacement;
    else extra.push_back(replacement);
  }
}

CraftResult CraftRegistry::craft(const CraftGrid& grid) const {
  CraftResult out;
  out.after = grid.items;
  if (grid.width <= 0) return out;
  std::vector<GridCell> cells;
  for (size_t i = 0; i < grid.items.size(); ++i) {
    const ItemStack& s = grid.items[i];
    if (s.empty()) continue;
    GridCell c;
    c.index = int(i);
    c.row = int(i) / grid.width;
    c.col = int(i) % grid.width;
    // The index holds resolved names, so an alias in the grid has to be resolved the same way to
    // match.
    c.name = items_.resolve(s.name());
    c.def = items_.find(c.name);
    cells.push_back(std::move(c));
  }
  const PreparedRecipe* p = index().match_grid(cells);
  if (!p) return out;
  if (p->recipe->kind == CraftKind::toolrepair) {
    out.item = repaired(grid.items[size_t(cells[0].index)], grid.items[size_t(cells[1].index)],
                        p->recipe->additional_wear);
    // The recipe is not set yet, so a worn out result counts as nothing found and the two tools
    // stay in after.
    if (out.item.empty()) return out;
    for (const auto& c : cells) out.after[size_t(c.index)].clear();
  } else {
    out.item = p->output;
    consume(*p, out.after, out.extra);
  }
  out.recipe = p->recipe;
  return out;
}

CraftResult CraftRegistry::single(CraftKind kind, const std::vector<ItemStack>& list) const {
  CraftResult out;
  out.after = list;
  const ItemStack* item = nullptr;
  for (const auto& s : list) {
    if (s.empty()) continue;
    if (item) return out; // one item at a time
    item = &s;
  }
  if (!item) return out;
  const std::string& name = items_.resolve(item->name());
  const PreparedRecipe* p = index().match_single(kind, name, items_.find(name));
  if (!p) return out;
  out.recipe = p->recipe;
  out.item = p->output;
  out.time = kind == CraftKind::cooking ? p->recipe->cooktime.value_or(kDefaultCookTime) : p->recipe->burntime;
  consume(*p, out.after, out.extra);
  return out;
}

CraftResult CraftRegistry::cook(const std::vector<ItemStack>& list) const { return single(CraftKind::cooking, list); }

CraftResult CraftRegistry::fuel(const std::vector<ItemStack>& list) const { return single(CraftKind::fuel, list); }

std::vector<const CraftRecipe*> CraftRegistry::recipes_for(const std::string& item) const {
  std::vector<const CraftRecipe*> out;
  // Both sides are resolved, so asking by an alias finds recipes written with the real name and
  // the other way round.
  const std::string& wanted = items_.resolve(item);
  for (const auto& r : recipes_) {
    if (r->output.empty()) continue;
    auto s = parse_item_string(r->output);
    if (s && !s->empty() && items_.resolve(s->name()) == wanted) out.push_back(r.get());
  }
  return out;
}

namespace {

// Callbacks run in the order of fns, and a stack returned by one replaces the result that the next
// one gets; one that returns no value replaces nothing.
ItemStack run_callbacks(const std::vector<CraftRegistry::CraftCallback>& fns, ItemStack result, ObjectRef* player,
                        const std::vector<ItemStack>& old_grid, InventoryList& craft_list) {
  for (const auto& fn : fns)
    if (auto changed = fn(result, player, old_grid, craft_list)) result = std::move(*changed);
  return result;
}

} // namespace

ItemStack CraftRegistry::run_on_craft(ItemStack result, ObjectRef* player, const std::vector<ItemStack>& old_grid,
                                      InventoryList& craft_list) const {
  return run_callbacks(on_craft_, std::move(result), player, old_grid, craft_list);
}

ItemStack CraftRegistry::run_craft_predict(ItemStack result, ObjectRef* player, const std::vector<ItemStack>& old_grid,
                                           InventoryList& craft_list) const {
  return run_callbacks(predict_, std::move(result), player, old_grid, craft_list);
}

namespace {

CraftGrid grid_of(const InventoryList& list) {
  CraftGrid g;
  // A list without a width of its own is taken as 3 to a row, which also keeps craft from its
  // early return at width 0.
  g.width = list.width() > 0 ? list.width() : 3;
  g.items = list.stacks();
  return g;
}

} // namespace

CraftRegistry::Taken CraftRegistry::take_craft(InventoryList& craft_list, ObjectRef* player) const {
  CraftResult r = craft(grid_of(craft_list));
  if (!r.found() || r.item.empty()) return {};
  // Copied before the next line overwrites the stacks, as the callbacks get the old grid beside
  // the list already consumed.
  std::vector<ItemStack> old_grid = craft_list.stacks();
  craft_list.stacks() = std::move(r.after);
  return {run_on_craft(std::move(r.item), player, old_grid, craft_list), std::move(r.extra)};
}

ItemStack CraftRegistry::predict_craft(InventoryList& craft_list, ObjectRef* player) const {
  CraftResult r = craft(grid_of(craft_list));
  if (!r.found() || r.item.empty()) return {};
  // Here the callbacks are handed the grid still unconsumed: what craft used up shows in r.after,
  // which is dropped along with r.extra.
  return run_craft_predict(std::move(r.item), player, craft_list.stacks(), craft_list);
}

} // namespace vk
