#pragma once
// The craft registry: shaped, shapeless, tool repair, cooking and fuel
// entries, and the questions asked of them. Queries work at any time,
// while modules load too; the matcher takes in new entries, and at the
// next query the entries naming a name that now resolves otherwise.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/inventory.h"
#include "engine/craft/craft_index.h"
#include "engine/craft/craft_recipe.h"

namespace vk {

class ItemRegistry;
class ObjectRef;

class CraftRegistry {
public:
  static constexpr double kDefaultCookTime = 3.0;

  explicit CraftRegistry(const ItemRegistry& items);

  // Adds an entry. Throws std::invalid_argument for an entry that can never
  // be read (no output, a malformed item string, no ingredient, a shape wider
  // or taller than 3, fuel without a positive burn time).
  const CraftRecipe& add(CraftRecipe recipe);

  // The craft result of a grid, with the grid as it is after one craft.
  // Among matching entries one without group ingredients beats one with
  // them, tool repair comes last, and the first registered wins a tie.
  CraftResult craft(const CraftGrid& grid) const;
  // Cooking and burning of a one-wide list holding one item.
  CraftResult cook(const std::vector<ItemStack>& list) const;
  CraftResult fuel(const std::vector<ItemStack>& list) const;
  CraftResult cook(const ItemStack& item) const { return cook(std::vector<ItemStack>{item}); }
  CraftResult fuel(const ItemStack& item) const { return fuel(std::vector<ItemStack>{item}); }

  // Every entry whose output is the named item (aliases resolved), in
  // registration order; ingredients stay as written.
  std::vector<const CraftRecipe*> recipes_for(const std::string& item) const;
  const std::vector<std::unique_ptr<CraftRecipe>>& all() const { return recipes_; }

  // Craft callbacks get the result, the player, the grid before the craft
  // and the craft list after it; they may change the list, and an answer
  // replaces the result for the callbacks after them. Prediction callbacks
  // run for the result slot's preview, the others when a craft is taken.
  using CraftCallback = std::function<std::optional<ItemStack>(const ItemStack& result, ObjectRef* player,
                                                               const std::vector<ItemStack>& old_grid,
                                                               InventoryList& craft_list)>;
  void register_on_craft(CraftCallback fn) { on_craft_.push_back(std::move(fn)); }
  void register_craft_predict(CraftCallback fn) { predict_.push_back(std::move(fn)); }
  ItemStack run_on_craft(ItemStack result, ObjectRef* player, const std::vector<ItemStack>& old_grid,
                         InventoryList& craft_list) const;
  ItemStack run_craft_predict(ItemStack result, ObjectRef* player, const std::vector<ItemStack>& old_grid,
                              InventoryList& craft_list) const;

  // One craft from a craft list (its width is the grid width): the list
  // becomes the grid after the craft, the craft callbacks run, and the answer
  // holds the crafted stack and the replacements that found no cell. Nothing
  // changes when no recipe matches.
  struct Taken {
    ItemStack item;
    std::vector<ItemStack> extra;
  };
  Taken take_craft(InventoryList& craft_list, ObjectRef* player) const;
  // What the result slot shows for a craft list (prediction callbacks ran).
  ItemStack predict_craft(InventoryList& craft_list, ObjectRef* player) const;

private:
  const CraftIndex& index() const;
  CraftResult single(CraftKind kind, const std::vector<ItemStack>& list) const;
  // Takes one item from each filled cell, putting replacements in place.
  void consume(const PreparedRecipe& p, std::vector<ItemStack>& cells, std::vector<ItemStack>& extra) const;

  const ItemRegistry& items_;
  std::vector<std::unique_ptr<CraftRecipe>> recipes_;
  std::vector<CraftCallback> on_craft_, predict_;
  mutable CraftIndex index_;
  mutable uint64_t built_naming_;
};

} // namespace vk
