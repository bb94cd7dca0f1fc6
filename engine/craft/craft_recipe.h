#pragma once
// Craft registry entries and the shapes of its questions and answers.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/item_stack.h"

namespace vk {

enum class CraftKind { shaped, shapeless, toolrepair, cooking, fuel };

// Ingredients are item names, "group:x" (rating not 0) or "group:a,b" (every
// named group); "" is an empty cell of a shaped recipe. Names are kept as
// written and may name items no module registers (such a recipe can never
// be completed).
using Replacement = std::pair<std::string, std::string>; // ingredient -> item string left behind

struct CraftRecipe {
  CraftKind kind = CraftKind::shaped;
  std::string output;                       // item string; none for fuel and tool repair
  std::vector<std::vector<std::string>> rows; // shaped: up to 3 rows of up to 3 cells
  std::vector<std::string> items;             // shapeless ingredients; cooking and fuel: the one input
  std::vector<Replacement> replacements;
  std::optional<double> cooktime;             // cooking; absent: the registry's default
  double burntime = 0;                        // fuel
  double additional_wear = 0;                 // tool repair, a fraction of a whole tool's wear

  static CraftRecipe shaped(std::string output, std::vector<std::vector<std::string>> rows,
                            std::vector<Replacement> replacements = {});
  static CraftRecipe shapeless(std::string output, std::vector<std::string> items,
                               std::vector<Replacement> replacements = {});
  static CraftRecipe cooking(std::string output, std::string input, std::optional<double> time = std::nullopt,
                             std::vector<Replacement> replacements = {});
  static CraftRecipe fuel(std::string input, double burntime, std::vector<Replacement> replacements = {});
  static CraftRecipe toolrepair(double additional_wear);
};

// A craft grid: stacks row by row, `width` to a row.
struct CraftGrid {
  int width = 3;
  std::vector<ItemStack> items;
};

struct CraftResult {
  const CraftRecipe* recipe = nullptr; // nullptr: nothing matched
  ItemStack item;                      // what the craft or cooking gives (fuel: empty)
  double time = 0;                     // cooking time or burn time in seconds
  std::vector<ItemStack> after;        // the grid or list after one craft, cooking or burning
  std::vector<ItemStack> extra;        // replacements with no free cell left for them
  bool found() const { return recipe != nullptr; }
};

} // namespace vk
