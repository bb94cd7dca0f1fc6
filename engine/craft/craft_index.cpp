#include "engine/craft/craft_index.h"

#include <algorithm>

#include "engine/content/registry.h"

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
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const auto& row = r.rows[size_t(y)];
      p.cells.push_back(Ingredient::parse(size_t(x) < row.size() ? row[size_t(x)] : "", items));
    }
}

// Whether every filled cell takes one ingredient, each used once.
bool assign(const std::vector<Ingredient>& ingredients, size_t next, const std::vector<GridCell>& cells,
            uint32_t used) {
  if (next == ingredients.size()) return true;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (used & (1u << c)) continue;
    if (!ingredients[next].matches(cells[c].name, cells[c].def)) continue;
    if (assign(ingredients, next + 1, cells, used | (1u << c))) return true;
  }
  return false;
}

} // namespace

void CraftIndex::build(const std::vector<std::unique_ptr<CraftRecipe>>& recipes, const ItemRegistry& items) {
  prepared_.clear();
  shaped_.clear();
  shapeless_.clear();
  toolrepair_.clear();
  cooking_ = {};
  fuel_ = {};
  prepared_.reserve(recipes.size());
  for (const auto& r : recipes) add(*r, items);
}

void CraftIndex::add(const CraftRecipe& r, const ItemRegistry& items) {
  const int index = int(prepared_.size());
  PreparedRecipe& p = prepared_.emplace_back();
  p.recipe = &r;
  p.order = index;
  p.output = parsed_or_empty(r.output);
  for (const auto& [from, to] : r.replacements) p.replacements.emplace_back(Ingredient::parse(from, items), parsed_or_empty(to));
  switch (r.kind) {
  case CraftKind::shaped: {
    prepare_shaped(p, r, items);
    if (p.cells.empty()) break;
    p.specificity = specificity_of(p.cells);
    uint32_t mask = 0;
    const Ingredient* first = nullptr;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const Ingredient& in = p.cells[size_t(y * p.width + x)];
        if (in.empty()) continue;
        mask |= 1u << (y * 3 + x);
        if (!first) first = &in;
      }
    shaped_[shape_key(p.width, p.height, mask)].add(first->item, index);
    break;
  }
  case CraftKind::shapeless: {
    for (const auto& w : r.items)
      if (Ingredient in = Ingredient::parse(w, items); !in.empty()) p.ingredients.push_back(std::move(in));
    if (p.ingredients.empty() || p.ingredients.size() > 9) break;
    // Items first: they narrow the search most.
    std::stable_sort(p.ingredients.begin(), p.ingredients.end(),
                     [](const Ingredient& a, const Ingredient& b) { return !a.is_group() && b.is_group(); });
    p.specificity = specificity_of(p.ingredients);
    shapeless_[int(p.ingredients.size())].add(p.ingredients[0].item, index);
    break;
  }
  case CraftKind::toolrepair:
    p.specificity = 0;
    toolrepair_.push_back(index);
    break;
  case CraftKind::cooking:
  case CraftKind::fuel: {
    Ingredient in = Ingredient::parse(r.items.empty() ? "" : r.items[0], items);
    if (in.empty()) break;
    p.specificity = in.is_group() ? 1 : 2;
    (r.kind == CraftKind::cooking ? cooking_ : fuel_).add(in.item, index);
    p.ingredients.push_back(std::move(in));
    break;
  }
  }
}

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
    for (size_t c = 0; c < cells.size(); ++c) {
      bool seen = false;
      for (size_t e = 0; e < c && !seen; ++e) seen = cells[e].name == cells[c].name;
      if (seen) continue;
      if (auto it = b->second.by_item.find(cells[c].name); it != b->second.by_item.end())
        for (int i : it->second) consider(i, fits);
    }
    for (int i : b->second.groups_only) consider(i, fits);
  }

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
