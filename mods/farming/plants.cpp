// Wheat and cotton with their products (flour, bread, string), the recipes
// and the fuels of the module.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/players/eating.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"
#include "mods/farming/farming_parts.h"
#include "mods/farming/farming_table.h"

namespace vk {

namespace {

constexpr int kPlantSteps = 8;
constexpr int kPlantMinLight = 13;
// Reaches the stages through place_param2, which is read as a mesh shape because wheat also sets
// paramtype2 to meshoptions.
constexpr uint8_t kWheatShape = 3; // four upright faces in a # pattern

// For the plain products only; the wheat and cotton items themselves are registered by
// register_plant as harvests.
void register_craftitem(Api& api, const char* name, const char* description, const char* image, Groups groups) {
  ItemDef d;
  d.name = name;
  d.description = description;
  d.inventory_image = image;
  d.groups = std::move(groups);
  api.items().register_craftitem(std::move(d));
}

// Wheat germinates only on soil in the group grassland, which the dirt farmland has and the desert
// sand farmland lacks.
void register_wheat(Api& api, FarmingTable& farming) {
  farming.register_plant("farming:wheat", {.description = "Wheat Seed",
                                           .inventory_image = "farming_wheat_seed.png",
                                           .steps = kPlantSteps,
                                           .minlight = kPlantMinLight,
                                           .maxlight = DefaultTable::LIGHT_MAX,
                                           .fertility = {"grassland"},
                                           .groups = {{"food_wheat", 1}, {"flammable", 4}},
                                           .paramtype2 = ParamType2::meshoptions,
                                           .place_param2 = kWheatShape});
  register_craftitem(api, "farming:flour", "Flour", "farming_flour.png", {{"food_flour", 1}, {"flammable", 1}});
  register_craftitem(api, "farming:bread", "Bread", "farming_bread.png", {{"food_bread", 1}, {"flammable", 2}});
  // The override needs bread to be registered already. The eating function is made once and kept
  // in the closure; the wrapper only turns its result into the optional that on_use returns.
  api.items().override_item("farming:bread", [&api](ItemDef& d) {
    d.on_use = [eat = api.eating().item_eat(5)](ItemStack stack, ObjectRef* user, const PointedThing& pointed) {
      return std::optional<ItemStack>(eat(std::move(stack), user, pointed));
    };
  });
}

// Either soil group is enough, so cotton germinates on both kinds of farmland. It sets no
// place_param2, so its stages are swapped in with param2 0.
void register_cotton(Api& api, FarmingTable& farming) {
  farming.register_plant("farming:cotton", {.description = "Cotton Seed",
                                            .inventory_image = "farming_cotton_seed.png",
                                            .steps = kPlantSteps,
                                            .minlight = kPlantMinLight,
                                            .maxlight = DefaultTable::LIGHT_MAX,
                                            .fertility = {"grassland", "desert"},
                                            .groups = {{"flammable", 4}}});
  register_craftitem(api, "farming:string", "String", "farming_string.png", {{"flammable", 2}});
}

// Straw converts without loss: nine wheat make three straw, and each straw gives three wheat back.
// Cotton to string is also one for one, two giving two.
void register_recipes(CraftRegistry& crafts) {
  const std::string wheat = "farming:wheat", cotton = "farming:cotton";
  crafts.add(CraftRecipe::shapeless("farming:flour", {wheat, wheat, wheat, wheat}));
  crafts.add(CraftRecipe::cooking("farming:bread", "farming:flour", 15));
  crafts.add(CraftRecipe::shaped("wool:white", {{cotton, cotton}, {cotton, cotton}}));
  crafts.add(CraftRecipe::shaped("farming:string 2", {{cotton}, {cotton}}));
  crafts.add(CraftRecipe::shaped("farming:straw 3", {{wheat, wheat, wheat}, {wheat, wheat, wheat}, {wheat, wheat, wheat}}));
  crafts.add(CraftRecipe::shaped("farming:wheat 3", {{"farming:straw"}}));
}

struct FuelRow {
  const char* item;
  double burntime;
};

// Straw burns as long as the three wheat it unpacks to, 3 against 3 * 1, so converting neither
// gains nor loses fuel.
const FuelRow kFuels[] = {
    {"farming:straw", 3}, {"farming:wheat", 1}, {"farming:cotton", 1}, {"farming:string", 1},
    {"farming:hoe_wood", 5},
};

} // namespace

// The plants come first, so the harvest items that the recipes and fuels name are already
// registered.
void register_farming_plants(Api& api, FarmingTable& farming) {
  register_wheat(api, farming);
  register_cotton(api, farming);
  register_recipes(api.crafts());
  for (const FuelRow& f : kFuels) api.crafts().add(CraftRecipe::fuel(f.item, f.burntime));
}

} // namespace vk
