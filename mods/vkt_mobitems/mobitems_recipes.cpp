// The crafting, cooking and fuel recipes of the creature items, in the
// order they are registered.
#include <string>

#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_mobitems/vkt_mobitems_files.h"

namespace vk {

namespace {

// One cooking time is shared by every row of the cooking table below, so a food that needs its own
// time also needs a field in that table.
constexpr double kCookTime = 10;
constexpr double kBlazeRodBurnTime = 120;

struct Cooking {
  const char* output;
  const char* input;
};

// Output comes first and input second, the order in which the loop below hands them to the cooking
// recipe. Both are plain strings, so a swapped row still compiles and would turn the cooked meat
// into the raw one.
const Cooking kCooking[] = {
    {"vkt_mobitems:cooked_mutton", "vkt_mobitems:mutton"},
    {"vkt_mobitems:cooked_rabbit", "vkt_mobitems:rabbit"},
    {"vkt_mobitems:cooked_chicken", "vkt_mobitems:chicken"},
    {"vkt_mobitems:cooked_beef", "vkt_mobitems:beef"},
    {"vkt_mobitems:cooked_porkchop", "vkt_mobitems:porkchop"},
};

} // namespace

void load_mobitems_recipes(Api& api) {
  CraftRegistry& crafts = api.crafts();
  const std::string hide = "vkt_mobitems:rabbit_hide", rod = "vkt_mobitems:blaze_rod";
  const std::string slimeball = "vkt_mobitems:slimeball", slimeblock = "vkt_core:slimeblock";
  // Four hides in a two by two square make one leather.
  crafts.add(CraftRecipe::shaped("vkt_mobitems:leather", {{hide, hide}, {hide, hide}}));
  // The number after the name is the count of the output: one rod gives two powders.
  crafts.add(CraftRecipe::shaped("vkt_mobitems:blaze_powder 2", {{rod}}));
  // Rabbit stew both ways round. No item of the game is a mushroom, so
  // neither can be completed.
  const std::string rabbit = "vkt_mobitems:cooked_rabbit", bowl = "vkt_core:bowl";
  const std::string mushroom = "group:mushroom", potato = "vkt_farming:potato_item_baked",
                    carrot = "vkt_farming:carrot_item";
  crafts.add(CraftRecipe::shaped("vkt_mobitems:rabbit_stew", {{"", rabbit, ""}, {mushroom, potato, carrot}, {"", bowl, ""}}));
  crafts.add(CraftRecipe::shaped("vkt_mobitems:rabbit_stew", {{"", rabbit, ""}, {carrot, potato, mushroom}, {"", bowl, ""}}));
  // Shapeless, so the two ingredients may lie anywhere in the grid.
  crafts.add(CraftRecipe::shapeless("vkt_mobitems:magma_cream", {"vkt_mobitems:blaze_powder", slimeball}));
  for (const Cooking& c : kCooking) crafts.add(CraftRecipe::cooking(c.output, c.input, kCookTime));
  crafts.add(CraftRecipe::fuel(rod, kBlazeRodBurnTime));
  // This and the next recipe undo each other without loss: one block gives nine balls, and nine
  // balls give the block back.
  crafts.add(CraftRecipe::shaped(slimeball + " 9", {{slimeblock}}));
  crafts.add(CraftRecipe::shaped(slimeblock, {{slimeball, slimeball, slimeball},
                                              {slimeball, slimeball, slimeball},
                                              {slimeball, slimeball, slimeball}}));
}

} // namespace vk
