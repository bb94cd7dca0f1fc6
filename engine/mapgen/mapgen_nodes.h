#pragma once
// The nodes the generator places by itself, found through the map generator
// aliases ("mapgen_stone" ...) when generation starts.
#include "engine/content/node.h"

namespace vk {

class ItemRegistry;
class Log;

struct MapgenNodes {
  content_t stone, dirt, dirt_with_grass, sand, water, river_water, lava, gravel, desert_stone, desert_sand,
      dirt_with_snow, snowblock, snow, ice, sandstone;
  content_t tree, leaves, apple, jungletree, jungleleaves, junglegrass, pine_tree, pine_needles;
  content_t cobble, stair_cobble, mossycobble, stair_desert_stone, sandstonebrick, stair_sandstone_block;
};

// Unregistered aliases fall back: terrain to stone (stone itself to
// "unknown"), water kinds to each other, flora and dungeon nodes to air
// (which leaves them out).
MapgenNodes resolve_mapgen_nodes(const ItemRegistry& items, Log* log);

} // namespace vk
