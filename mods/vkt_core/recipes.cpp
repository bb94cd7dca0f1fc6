// Every recipe of the extended family: shaped and shapeless crafting,
// cooking, fuel and tool repair. Inputs name extended items only; group
// inputs take base-family items of the same groups too.
#include <string>
#include <utility>
#include <vector>

#include "engine/craft/craft_recipe.h"
#include "engine/craft/craft_registry.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct Shaped {
  std::string output;
  Rows rows;
};

std::string item(const std::string& local) { return "vkt_core:" + local; }

Rows one(const std::string& a) { return {{a}}; }
Rows square2(const std::string& a) { return {{a, a}, {a, a}}; }
Rows square3(const std::string& a) { return {{a, a, a}, {a, a, a}, {a, a, a}}; }
Rows row3(const std::string& a) { return {{a, a, a}}; }
// `a` on the falling diagonal, `b` on the rising one. Shapes match as drawn,
// never mirrored, so each arrangement of a pair is an entry of its own.
Rows diagonal(const std::string& a, const std::string& b) { return {{a, b}, {b, a}}; }

const std::string kWood = "group:wood", kQuartz = "vkt_nether:quartz";

std::vector<Shaped> wood_recipes() {
  std::vector<Shaped> out;
  const std::pair<const char*, const char*> planks[] = {
      {"wood", "tree"},           {"darkwood", "darktree"},     {"junglewood", "jungletree"},
      {"acaciawood", "acaciatree"}, {"sprucewood", "sprucetree"}, {"birchwood", "birchtree"},
  };
  for (const auto& [wood, tree] : planks) out.push_back({item(wood) + " 4", one(item(tree))});
  const std::string s = item("stick");
  out.push_back({item("stick 4"), {{kWood}, {kWood}}});
  out.push_back({item("bowl 4"), {{kWood, "", kWood}, {"", kWood, ""}}});
  out.push_back({item("ladder 3"), {{s, "", s}, {s, s, s}, {s, "", s}}});
  return out;
}

std::vector<Shaped> stone_recipes() {
  const std::string cobble = item("cobble"), dirt = item("dirt"), gravel = item("gravel");
  return {
      {item("stonebrick 4"), square2(item("stone"))},
      {item("granite_smooth 4"), square2(item("granite"))},
      {item("andesite_smooth 4"), square2(item("andesite"))},
      {item("diorite_smooth 4"), square2(item("diorite"))},
      {item("sandstone"), square2(item("sand"))},
      {item("redsandstone"), square2(item("redsand"))},
      {item("sandstonesmooth 4"), square2(item("sandstone"))},
      {item("redsandstonesmooth 4"), square2(item("redsandstone"))},
      {item("diorite 2"), diagonal(cobble, kQuartz)},
      {item("diorite 2"), diagonal(kQuartz, cobble)},
      {item("coarse_dirt 4"), diagonal(dirt, gravel)},
      {item("coarse_dirt 4"), diagonal(gravel, dirt)},
      {item("clay"), square2(item("clay_lump"))},
      {item("brick_block"), square2(item("brick"))},
      // No module of the game defines the snowball; the entry stays all the same.
      {item("snowblock"), square2("vkt_throwing:snowball")},
      {item("snow 6"), row3(item("snowblock"))},
  };
}

// Each block from a 3x3 of its unit, and 9 units back from one block.
std::vector<Shaped> storage_recipes() {
  const std::pair<std::string, std::string> blocks[] = {
      {item("coalblock"), item("coal_lump")},     {item("ironblock"), item("iron_ingot")},
      {item("goldblock"), item("gold_ingot")},    {item("diamondblock"), item("diamond")},
      {item("emeraldblock"), item("emerald")},    {item("lapisblock"), "vkt_dye:blue"},
      {item("bone_block"), "vkt_dye:white"},      {item("gold_ingot"), item("gold_nugget")},
      {item("iron_ingot"), item("iron_nugget")},
  };
  std::vector<Shaped> out;
  for (const auto& [block, unit] : blocks) {
    out.push_back({block, square3(unit)});
    out.push_back({unit + " 9", one(block)});
  }
  const std::string g = item("gold_ingot");
  out.push_back({item("paper 3"), row3(item("reeds"))});
  out.push_back({item("sugar"), one(item("reeds"))});
  out.push_back({item("apple_gold"), {{g, g, g}, {g, item("apple"), g}, {g, g, g}}});
  return out;
}

struct Shapeless {
  std::string output;
  std::vector<std::string> inputs;
};

const Shapeless kShapeless[] = {
    {"vkt_core:mossycobble", {"vkt_core:cobble", "vkt_core:vine"}},
    {"vkt_core:stonebrickmossy", {"vkt_core:stonebrick", "vkt_core:vine"}},
    {"vkt_core:granite", {"vkt_core:diorite", "vkt_nether:quartz"}},
    {"vkt_core:andesite 2", {"vkt_core:diorite", "vkt_core:cobble"}},
};

struct Cooking {
  const char* input;
  const char* output;
};

constexpr double kCookTime = 10;

const Cooking kCooking[] = {
    {"group:sand", "vkt_core:glass"},
    {"vkt_core:cobble", "vkt_core:stone"},
    {"vkt_core:stone", "vkt_core:stone_smooth"},
    {"vkt_core:stonebrick", "vkt_core:stonebrickcracked"},
    {"vkt_core:stone_with_iron", "vkt_core:iron_ingot"},
    {"vkt_core:stone_with_gold", "vkt_core:gold_ingot"},
    {"vkt_core:stone_with_coal", "vkt_core:coal_lump"},
    {"vkt_core:stone_with_diamond", "vkt_core:diamond"},
    {"vkt_core:stone_with_emerald", "vkt_core:emerald"},
    {"vkt_core:stone_with_lapis", "vkt_dye:blue"},
    {"vkt_core:clay_lump", "vkt_core:brick"},
    {"group:tree", "vkt_core:charcoal_lump"},
    {"mobs_qd:iron_horse_armor", "vkt_core:iron_nugget"},
    {"mobs_qd:gold_horse_armor", "vkt_core:gold_nugget"},
};

struct Fuel {
  const char* input;
  double burntime;
};

const Fuel kFuel[] = {
    {"vkt_core:coalblock", 800}, {"vkt_core:coal_lump", 80}, {"vkt_core:charcoal_lump", 80},
    {"group:tree", 15},          {"group:wood", 15},         {"vkt_core:ladder", 15},
    {"group:sapling", 5},        {"vkt_core:bowl", 5},       {"vkt_core:stick", 5},
};

} // namespace

void load_vkt_core_recipes(VktCore& core) {
  CraftRegistry& crafts = core.api().crafts();
  // The lists are made for this call: their recipes are moved into the registry.
  for (auto* recipes : {wood_recipes, stone_recipes, storage_recipes})
    for (Shaped& r : recipes()) crafts.add(CraftRecipe::shaped(std::move(r.output), std::move(r.rows)));
  for (const Shapeless& r : kShapeless) crafts.add(CraftRecipe::shapeless(r.output, r.inputs));
  for (const Cooking& c : kCooking) crafts.add(CraftRecipe::cooking(c.output, c.input, kCookTime));
  for (const Fuel& f : kFuel) crafts.add(CraftRecipe::fuel(f.input, f.burntime));
  // A bonus: the repaired tool gets the table's share of a whole tool's wear back.
  crafts.add(CraftRecipe::toolrepair(-core.repair));
}

} // namespace vk
