#pragma once
// Shared by the ore and decoration tables: handing entries to the map
// generator's registries, and the noise shorthand the tables are written in.
#include <string>
#include <vector>

#include "engine/mapgen/mapgen_registry.h"

namespace vk {

class Api;

// Noise parameters with one spread on all three axes.
NoiseParams mapgen_noise(double offset, double scale, double spread, int32_t seed, int octaves, double persistence);

// Registers the entry with its biome list reduced to the biomes this world
// has: the floatland biomes exist only with floatlands, and naming them
// otherwise is expected, not worth a warning. An entry none of whose biomes
// exists is left out, since an empty list would mean "everywhere".
void add_ore(Api& api, OreDef def);
void add_decoration(Api& api, DecorationDef def);

} // namespace vk
