/*
 * Builds craft recipes of each kind, filling the fields that kind uses and leaving the others at
 * their defaults; nothing is checked here, as CraftRegistry::add validates a recipe before storing
 * it.
 */
#include "engine/craft/craft_recipe.h"

namespace vk {

CraftRecipe CraftRecipe::shaped(std::string output, std::vector<std::vector<std::string>> rows,
                                std::vector<Replacement> replacements) {
  CraftRecipe r;
  r.kind = CraftKind::shaped;
  r.output = std::move(output);
  r.rows = std::move(rows);
  r.replacements = std::move(replacements);
  return r;
}

CraftRecipe CraftRecipe::shapeless(std::string output, std::vector<std::string> items,
                                   std::vector<Replacement> replacements) {
  CraftRecipe r;
  r.kind = CraftKind::shapeless;
  r.output = std::move(output);
  r.items = std::move(items);
  r.replacements = std::move(replacements);
  return r;
}

CraftRecipe CraftRecipe::cooking(std::string output, std::string input, std::optional<double> time,
                                 std::vector<Replacement> replacements) {
  CraftRecipe r;
  r.kind = CraftKind::cooking;
  r.output = std::move(output);
  r.items = {std::move(input)};
  // An absent time stays absent, so that CraftRegistry::single puts in its default when it
  // answers, instead of a number fixed here.
  r.cooktime = time;
  r.replacements = std::move(replacements);
  return r;
}

CraftRecipe CraftRecipe::fuel(std::string input, double burntime, std::vector<Replacement> replacements) {
  CraftRecipe r;
  r.kind = CraftKind::fuel;
  // The one input goes into items, where cooking and shapeless recipes keep theirs too, so
  // matching reads one field for the three kinds.
  r.items = {std::move(input)};
  r.burntime = burntime;
  r.replacements = std::move(replacements);
  return r;
}

CraftRecipe CraftRecipe::toolrepair(double additional_wear) {
  CraftRecipe r;
  r.kind = CraftKind::toolrepair;
  r.additional_wear = additional_wear;
  return r;
}

} // namespace vk
