// The flower, mushroom and water lily decorations of both generator kinds.
#include <string>
#include <vector>

#include "engine/server/api.h"
#include "mods/default/mapgen_entries.h"
#include "mods/flowers/flowers_parts.h"
#include "mods/flowers/flowers_table.h"

namespace vk {

namespace {

// Upper height limit of the biome set, whereas the mgv6 set stops at y 30.
constexpr int32_t kTop = 31000;

// Fills the fields the plants share. The node name doubles as the decoration's name, and the
// callers then narrow the result with heights, biomes or neighbours before adding it.
DecorationDef simple(const std::string& node, std::vector<std::string> place_on, NoiseParams noise) {
  return {.name = node,
          .kind = DecorationKind::simple,
          .place_on = std::move(place_on),
          .sidelen = 16,
          .noise_params = noise,
          .decoration = {node}};
}

// The lily floats: one node higher than a plant on the lake bed would stand.
DecorationDef waterlily(const std::string& name, double spread, std::vector<std::string> biomes) {
  DecorationDef d = simple("flowers:waterlily", {"default:dirt"}, mapgen_noise(-0.12, 0.3, spread, 33, 3, 0.7));
  // Replaces the name simple() took from the node. The biome set passes "default:waterlily" here,
  // yet the node placed stays "flowers:waterlily".
  d.name = name;
  d.biomes = std::move(biomes);
  // Equal limits tie the lily to a single level instead of a range.
  d.y_min = d.y_max = 0;
  d.place_offset_y = 1;
  d.param2 = 0;
  // The range 0 to 3 gives four facings, the same range place_waterlily draws from for a lily
  // placed by hand.
  d.param2_max = 3;
  return d;
}

void register_mgv6(Api& api) {
  // All six flowers share one noise with seed 436, so their density rises and falls in the same
  // places.
  for (const char* flower : {"rose", "tulip", "dandelion_yellow", "geranium", "viola", "dandelion_white"}) {
    DecorationDef d = simple(std::string("flowers:") + flower, {"default:dirt_with_grass"},
                             mapgen_noise(0, 0.006, 100, 436, 3, 0.6));
    d.y_min = 1;
    d.y_max = 30;
    add_decoration(api, d);
  }
  for (const char* mushroom : {"flowers:mushroom_brown", "flowers:mushroom_red"}) {
    DecorationDef d = simple(mushroom, {"default:dirt_with_grass"}, mapgen_noise(0, 0.04, 100, 7133, 3, 0.6));
    d.y_min = 1;
    d.y_max = 30;
    // A mushroom needs at least one trunk beside it here; the biome set has no such condition and
    // limits mushrooms by biome instead.
    d.spawn_by = {"default:tree"};
    d.num_spawn_by = 1;
    add_decoration(api, d);
  }
  add_decoration(api, waterlily("flowers:waterlily", 100, {}));
}

// The name comes without the "flowers:" prefix, which register_biome_set adds.
struct BiomeFlower {
  const char* name;
  int32_t seed;
};

// Each flower has its own seed, so its patches lie apart from those of the others.
const BiomeFlower kBiomeFlowers[] = {
    {"rose", 436},          {"tulip", 19822},  {"dandelion_yellow", 1220999}, {"chrysanthemum_green", 800081},
    {"geranium", 36662},    {"viola", 1133},   {"dandelion_white", 73133},    {"tulip_black", 42},
};

void register_biome_set(Api& api) {
  for (const BiomeFlower& f : kBiomeFlowers) {
    DecorationDef d = simple(std::string("flowers:") + f.name, {"default:dirt_with_grass"},
                             mapgen_noise(-0.02, 0.04, 200, f.seed, 3, 0.6));
    d.biomes = {"grassland", "deciduous_forest", "floatland_grassland"};
    d.y_min = 1;
    d.y_max = kTop;
    add_decoration(api, d);
  }
  // Both mushrooms use the same noise and seed, so they favour the same patches.
  for (const char* mushroom : {"flowers:mushroom_brown", "flowers:mushroom_red"}) {
    DecorationDef d = simple(mushroom, {"default:dirt_with_grass", "default:dirt_with_coniferous_litter"},
                             mapgen_noise(0, 0.006, 250, 2, 3, 0.66));
    d.biomes = {"deciduous_forest", "coniferous_forest", "floatland_coniferous_forest"};
    d.y_min = 1;
    d.y_max = kTop;
    add_decoration(api, d);
  }
  add_decoration(api, waterlily("default:waterlily", 200, {"rainforest_swamp", "savanna_shore", "deciduous_forest_shore"}));
}

} // namespace

// Stores the two sets without running either; load_flowers calls one of them afterwards. The
// closures hold a reference to api, which must outlive the table.
void install_flower_decorations(Api& api, FlowersTable& flowers) {
  flowers.register_mgv6_decorations = [&api] { register_mgv6(api); };
  flowers.register_decorations = [&api] { register_biome_set(api); };
}

} // namespace vk
