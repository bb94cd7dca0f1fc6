#pragma once
// The craft registry's matcher: recipes prepared once (ingredients parsed,
// aliases resolved, shapes trimmed) and bucketed so that a query looks only
// at recipes of its own shape and first item.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/craft/craft_recipe.h"
#include "engine/craft/ingredient.h"

namespace vk {

struct ItemDef;
class ItemRegistry;

struct PreparedRecipe {
  const CraftRecipe* recipe = nullptr;
  int order = 0;       // registration order
  int specificity = 0; // tool repair 0, with a group ingredient 1, items only 2
  int width = 0, height = 0;            // shaped, trimmed to its filled cells
  std::vector<Ingredient> cells;        // shaped: width * height, row by row
  std::vector<Ingredient> ingredients;  // shapeless (items first), cooking and fuel input
  std::vector<std::pair<Ingredient, ItemStack>> replacements;
  ItemStack output;
};

// A filled grid cell as the matcher sees it.
struct GridCell {
  int index = 0; // position in the caller's grid
  int row = 0, col = 0;
  std::string name; // resolved
  const ItemDef* def = nullptr;
};

class CraftIndex {
public:
  // Prepares one more recipe, registered after those already in; `output`,
  // when given, is its output already parsed.
  void add(const CraftRecipe& recipe, const ItemRegistry& items, std::optional<ItemStack> output = std::nullopt);
  // Prepares again the recipes that name an item whose name now resolves
  // otherwise (an alias added or changed, or an item registered under an
  // alias's name); the others keep their preparation.
  void refresh_names(const ItemRegistry& items);
  size_t size() const { return prepared_.size(); }
  // The best recipe for the filled cells of a grid (shaped, shapeless and
  // tool repair together), or nullptr.
  const PreparedRecipe* match_grid(const std::vector<GridCell>& cells) const;
  // The best cooking or fuel entry for one item.
  const PreparedRecipe* match_single(CraftKind kind, const std::string& name, const ItemDef* def) const;

private:
  struct Bucket {
    std::unordered_map<std::string, std::vector<int>> by_item; // keyed by one item ingredient
    std::vector<int> groups_only;                             // no item ingredient to key on
    // Each list stays in registration order.
    void add(const std::string& key, int index);
    void remove(const std::string& key, int index);
  };
  static uint32_t shape_key(int width, int height, uint32_t mask) { return (uint32_t(width) << 13) | (uint32_t(height) << 9) | mask; }
  bool better(const PreparedRecipe* candidate, const PreparedRecipe* best) const;
  // Puts a prepared recipe into the bucket its shape and first item choose, or takes it out.
  void file(int index, bool in);

  std::vector<PreparedRecipe> prepared_;
  std::unordered_map<uint32_t, Bucket> shaped_;   // by trimmed shape
  std::unordered_map<int, Bucket> shapeless_;     // by ingredient count
  std::vector<int> toolrepair_;
  Bucket cooking_, fuel_;
  // What each alias name resolved to when the recipes were last prepared;
  // a name that is no alias resolves to itself.
  std::unordered_map<std::string, std::string> alias_resolution_;
};

} // namespace vk
