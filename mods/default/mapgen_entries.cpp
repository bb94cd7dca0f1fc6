/*
 * Passes ore and decoration definitions to the map generator's registry after dropping the biome
 * names this world does not know. Both add functions take the definition by value, so the filter
 * edits their own copy and the caller's table row keeps its full list. Names are looked up at
 * once, so the biomes have to be registered before either function is called.
 */
#include "mods/default/mapgen_entries.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/mapgen/mapgen.h"
#include "engine/server/api.h"

namespace vk {

namespace {

// False when the list named biomes and none of them is registered.
bool keep_registered_biomes(Api& api, std::vector<std::string>& biomes, const std::string& what) {
  // An entry that named no biome must leave before the erase, because afterwards an empty list
  // means that every named biome was unknown.
  if (biomes.empty()) return true;
  const MapgenRegistry& registry = api.mapgen().registry;
  std::erase_if(biomes, [&](const std::string& name) { return !registry.biome_id(name); });
  if (!biomes.empty()) return true;
  api.log().info(what + ": none of its biomes exists in this world; not registered");
  return false;
}

} // namespace

NoiseParams mapgen_noise(double offset, double scale, double spread, int32_t seed, int octaves, double persistence) {
  NoiseParams np;
  np.offset = offset;
  np.scale = scale;
  np.spread = {spread, spread, spread};
  np.seed = seed;
  np.octaves = octaves;
  np.persistence = persistence;
  return np;
}

void add_ore(Api& api, OreDef def) {
  if (keep_registered_biomes(api, def.biomes, "Ore \"" + def.ore + "\""))
    api.mapgen().registry.register_ore(std::move(def));
}

void add_decoration(Api& api, DecorationDef def) {
  if (keep_registered_biomes(api, def.biomes, "Decoration \"" + def.name + "\""))
    api.mapgen().registry.register_decoration(std::move(def));
}

} // namespace vk
