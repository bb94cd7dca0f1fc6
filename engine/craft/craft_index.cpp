/*
 * Prepares craft recipes for matching and finds the best one for a grid or a single item. A recipe
 * is parsed, ranked and filed by its index in prepared_ under its shape, ingredient count or kind,
 * then under the name of one item ingredient or among the group entries. A query works out the
 * same keys from its cells, so it tests few recipes in full. When alias names resolve otherwise,
 * refresh_names takes the affected recipes out, prepares them anew and files them again. Filing
 * reads the prepared ingredients, so they must not change while a recipe is filed.
 */
#include "engine/craft/craft_index.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/content/registry.h"
#include "engine/core/text.h"

namespace vk {

namespace {

ItemStack parsed_or_empty(const std::string& text) {
  auto s = parse_item_string(text);
  return s ? *s : ItemStack();
}

int specificity_of(const std::vector<Ingredient>& ingredients) {
  for (const auto& in : ingredients)
    if (in.is_group()) return 1;
  return 2;
}

// Finds the smallest rectangle around the filled cells, then parses the cells inside it. Rows {"",
// "", ""} and {"", "a", "b"} give top 1, bottom 1, left 1 and right 2, so width 2 and height 1
// with the cells a and b; the recipe then fits anywhere in a grid.
void prepare_shaped(PreparedRecipe& p, const CraftRecipe& r, const ItemRegistry& items) {
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = 0; y < int(r.rows.size()); ++y)
    for (int x = 0; x < int(r.rows[size_t(y)].size()); ++x) {
      if (r.rows[size_t(y)][size_t(x)].empty()) continue;
      if (top < 0) top = y;
      bottom = y;
      if (left < 0 || x < left) left = x;
      if (x > right) right = x;
    }
  if (top < 0) return; // nothing to match; refused at registration
  p.width = right - left + 1;
  p.height = bottom - top + 1;
  p.cells.reserve(size_t(p.width * p.height));
  static const std::string kEmptyCell;
  const std::string* previous = nullptr;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const auto& row = r.rows[size_t(y)];
      // Rows may differ in length; a cell past the end of its row counts as empty, which keeps
      // cells at width * height entries.
      const std::string& written = size_t(x) < row.size() ? row[size_t(x)] : kEmptyCell;
      // Shapes repeat their cells ("M M M"): a cell written as the one before takes its parse.
      if (previous && *previous == written) p.cells.push_back(p.cells.back());
      else p.cells.push_back(Ingredient::parse(written, items));
      previous = &written;
    }
}

// Whether every filled cell takes one ingredient, each used once.
bool assign(const std::vector<Ingredient>& ingredients, size_t next, const std::vector<GridCell>& cells,
            uint32_t used) {
  // The shapeless bucket is chosen by the number of filled cells, so once the ingredients are all
  // placed no cell is left over.
  if (next == ingredients.size()) return true;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (used & (1u << c)) continue;
    if (!ingredients[next].matches(cells[c].name, cells[c].def)) continue;
    // A choice that leaves a later ingredient without a cell is undone. With ingredients group:g
    // and group:h, cell 0 in both groups and cell 1 in g alone, g first takes cell 0, h finds
    // nothing, and g moves on to cell 1.
    if (assign(ingredients, next + 1, cells, used | (1u << c))) return true;
  }
  return false;
}

// Everything of a recipe that matching needs, with ingredient names resolved as they are now.
void prepare(PreparedRecipe& p, const CraftRecipe& r, int order, const ItemRegistry& items,
             std::optional<ItemStack> output = std::nullopt) {
  // The recipe is held by pointer, so it must stay at its address as long as the index uses it.
  p.recipe = &r;
  p.order = order;
  p.output = output ? std::move(*output) : parsed_or_empty(r.output);
  p.replacements.reserve(r.replacements.size());
  for (const auto& [from, to] : r.replacements) p.replacements.emplace_back(Ingredient::parse(from, items), parsed_or_empty(to));
  switch (r.kind) {
  case CraftKind::shaped:
    prepare_shaped(p, r, items);
    if (!p.cells.empty()) p.specificity = specificity_of(p.cells);
    break;
  case CraftKind::shapeless:
    p.ingredients.reserve(r.items.size());
    for (const auto& w : r.items)
      if (Ingredient in = Ingredient::parse(w, items); !in.empty()) p.ingredients.push_back(std::move(in));
    if (p.ingredients.empty() || p.ingredients.size() > 9) break;
    // Items first: they narrow the search most.
    std::stable_sort(p.ingredients.begin(), p.ingredients.end(),
                     [](const Ingredient& a, const Ingredient& b) { return !a.is_group() && b.is_group(); });
    p.specificity = specificity_of(p.ingredients);
    break;
  case CraftKind::toolrepair:
    p.specificity = 0;
    break;
  case CraftKind::cooking:
  case CraftKind::fuel: {
    Ingredient in = Ingredient::parse(r.items.empty() ? "" : r.items[0], items);
    if (in.empty()) break;
    p.specificity = in.is_group() ? 1 : 2;
    p.ingredients.push_back(std::move(in));
    break;
  }
  }
}

// Whether a recipe names, as an item (not a group), one of `names`.
bool names_any_of(const CraftRecipe& r, const std::unordered_set<std::string_view>& names) {
  auto named = [&names](const std::string& written) { return names.count(trim(written)) > 0; };
  for (const auto& row : r.rows)
    for (const auto& cell : row)
      if (named(cell)) return true;
  for (const auto& item : r.items)
    if (named(item)) return true;
  for (const auto& replacement : r.replacements)
    if (named(replacement.first)) return true;
  return false;
}

} // namespace

void CraftIndex::Bucket::add(const std::string& key, int index) {
  std::vector<int>& list = key.empty() ? groups_only : by_item[key];
  // Inserted by value, not at the end, because refresh_names files old indexes again: 3 put back
  // into {1, 5} gives {1, 3, 5}.
  list.insert(std::lower_bound(list.begin(), list.end(), index), index);
}

void CraftIndex::Bucket::remove(const std::string& key, int index) {
  auto erase_from = [index](std::vector<int>& list) {
    auto it = std::lower_bound(list.begin(), list.end(), index);
    if (it != list.end() && *it == index) list.erase(it);
  };
  if (key.empty()) return erase_from(groups_only);
  auto it = by_item.find(key);
  if (it == by_item.end()) return;
  erase_from(it->second);
  // A key goes with its last entry, since match_single takes front() of a list it finds without
  // testing for an empty one.
  if (it->second.empty()) by_item.erase(it);
}

void CraftIndex::add(const CraftRecipe& r, const ItemRegistry& items, std::optional<ItemStack> output) {
  // The index serves as registration order too. Buckets hold it instead of a pointer because
  // prepared_ may move its elements as it grows.
  const int index = int(prepared_.size());
  prepare(prepared_.emplace_back(), r, index, items, std::move(output));
  file(index, true);
}

void CraftIndex::refresh_names(const ItemRegistry& items) {
  // Only an alias's name can resolve otherwise than to itself, and aliases
  // are never taken back, so the names to look at are the alias names.
  std::unordered_set<std::string_view> changed;
  for (const auto& [name, target] : items.aliases()) {
    const std::string& now = items.resolve(name);
    auto [it, fresh] = alias_resolution_.try_emplace(name, now);
    // A name met for the first time was taken to stand for itself until now, so it counts as
    // changed if it resolves to anything else.
    if (fresh ? now != name : it->second != now) changed.insert(it->first);
    it->second = now;
  }
  if (changed.empty()) return;
  for (int index = 0; index < int(prepared_.size()); ++index) {
    PreparedRecipe& p = prepared_[size_t(index)];
    if (!names_any_of(*p.recipe, changed)) continue;
    // Taking out comes before the new preparation, because file works out the bucket and key from
    // the old ingredients.
    file(index, false);
    const CraftRecipe& r = *p.recipe;
    p = PreparedRecipe();
    prepare(p, r, index, items);
    file(index, true);
  }
}

void CraftIndex::file(int index, bool in) {
  const PreparedRecipe& p = prepared_[size_t(index)];
  auto put = [&](Bucket& b, const std::string& key) { in ? b.add(key, index) : b.remove(key, index); };
  switch (p.recipe->kind) {
  case CraftKind::shaped: {
    if (p.cells.empty()) break;
    uint32_t mask = 0;
    const Ingredient* first = nullptr;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const Ingredient& ingredient = p.cells[size_t(y * p.width + x)];
        if (ingredient.empty()) continue;
        // The step of 3 a row holds whatever the width, to agree with match_grid: a 2 by 2 shape
        // filled at top left and bottom right sets bits 0 and 4, mask 17.
        mask |= 1u << (y * 3 + x);
        if (!first) first = &ingredient;
      }
    put(shaped_[shape_key(p.width, p.height, mask)], first->item);
    break;
  }
  case CraftKind::shapeless:
    if (p.ingredients.empty() || p.ingredients.size() > 9) break;
    put(shapeless_[int(p.ingredients.size())], p.ingredients[0].item);
    break;
  case CraftKind::toolrepair:
    if (in) toolrepair_.insert(std::lower_bound(toolrepair_.begin(), toolrepair_.end(), index), index);
    else toolrepair_.erase(std::remove(toolrepair_.begin(), toolrepair_.end(), index), toolrepair_.end());
    break;
  case CraftKind::cooking:
  case CraftKind::fuel:
    if (p.ingredients.empty()) break;
    put(p.recipe->kind == CraftKind::cooking ? cooking_ : fuel_, p.ingredients[0].item);
    break;
  }
}

// A recipe of items alone registered ninth beats one with a group registered second; at equal
// specificity the earlier registration wins.
bool CraftIndex::better(const PreparedRecipe* candidate, const PreparedRecipe* best) const {
  if (!best) return true;
  if (candidate->specificity != best->specificity) return candidate->specificity > best->specificity;
  return candidate->order < best->order;
}

const PreparedRecipe* CraftIndex::match_grid(const std::vector<GridCell>& cells) const {
  if (cells.empty() || cells.size() > 9) return nullptr;
  const PreparedRecipe* best = nullptr;
  auto consider = [&](int index, auto&& fits) {
    const PreparedRecipe* p = &prepared_[size_t(index)];
    // The cheap rank test runs first, so cells are compared just for a recipe that would replace
    // the best so far.
    if (better(p, best) && fits(*p)) best = p;
  };

  int top = cells[0].row, bottom = top, left = cells[0].col, right = left;
  for (const auto& c : cells) {
    top = std::min(top, c.row);
    bottom = std::max(bottom, c.row);
    left = std::min(left, c.col);
    right = std::max(right, c.col);
  }
  const int width = right - left + 1, height = bottom - top + 1;
  if (width <= 3 && height <= 3) {
    uint32_t mask = 0;
    for (const auto& c : cells) mask |= 1u << ((c.row - top) * 3 + (c.col - left));
    if (auto b = shaped_.find(shape_key(width, height, mask)); b != shaped_.end()) {
      auto fits = [&](const PreparedRecipe& p) {
        for (const auto& c : cells)
          if (!p.cells[size_t((c.row - top) * width + (c.col - left))].matches(c.name, c.def)) return false;
        return true;
      };
      // Cells come row by row, so the first cell is the recipe's first filled cell.
      if (auto it = b->second.by_item.find(cells[0].name); it != b->second.by_item.end())
        for (int i : it->second) consider(i, fits);
      for (int i : b->second.groups_only) consider(i, fits);
    }
  }

  if (auto b = shapeless_.find(int(cells.size())); b != shapeless_.end()) {
    auto fits = [&](const PreparedRecipe& p) { return assign(p.ingredients, 0, cells, 0); };
    // The item a shapeless recipe is filed under may lie in any cell, so each distinct name is
    // looked up; repeats are skipped to spare testing the same list again.
    for (size_t c = 0; c < cells.size(); ++c) {
      bool seen = false;
      for (size_t e = 0; e < c && !seen; ++e) seen = cells[e].name == cells[c].name;
      if (seen) continue;
      if (auto it = b->second.by_item.find(cells[c].name); it != b->second.by_item.end())
        for (int i : it->second) consider(i, fits);
    }
    for (int i : b->second.groups_only) consider(i, fits);
  }

  // Tool repair is the last resort, and of its entries the one registered first is used. Both
  // cells must hold the same tool, and a disable_repair group other than 0 rules it out.
  if (!best && cells.size() == 2 && cells[0].name == cells[1].name && cells[0].def &&
      cells[0].def->type == ItemType::tool && cells[0].def->group("disable_repair") == 0 && !toolrepair_.empty())
    best = &prepared_[size_t(toolrepair_.front())];
  return best;
}

const PreparedRecipe* CraftIndex::match_single(CraftKind kind, const std::string& name, const ItemDef* def) const {
  const Bucket& b = kind == CraftKind::cooking ? cooking_ : fuel_;
  // An entry for the item itself beats any group entry; each list is in
  // registration order, so its first fitting entry wins.
  if (auto it = b.by_item.find(name); it != b.by_item.end()) return &prepared_[size_t(it->second.front())];
  for (int i : b.groups_only)
    if (prepared_[size_t(i)].ingredients[0].matches(name, def)) return &prepared_[size_t(i)];
  return nullptr;
}

} // namespace vk
