/*
 * Looks up each node under its "mapgen_" alias and puts a fallback in place of those not found.
 * Stone and water are resolved first because other entries fall back to them. The missing names
 * are gathered into a single log line.
 */
#include "engine/mapgen/mapgen_nodes.h"

#include <string>

#include "engine/content/registry.h"
#include "engine/core/log.h"

namespace vk {

MapgenNodes resolve_mapgen_nodes(const ItemRegistry& items, Log* log) {
  MapgenNodes n{};
  std::string missing;
  // CONTENT_UNKNOWN is the sign of a missing alias, so stone, which has it as fallback, stays
  // unknown and is still listed as missing.
  auto get = [&](const char* alias, content_t fallback) {
    content_t id = items.content_id(std::string("mapgen_") + alias);
    if (id != CONTENT_UNKNOWN) return id;
    missing += std::string(missing.empty() ? "" : ", ") + "mapgen_" + alias;
    return fallback;
  };
  // These two must precede the table, which copies their values when it is built. Filled in later,
  // they would leave the zeros of n{} as fallbacks.
  n.stone = get("stone", CONTENT_UNKNOWN);
  n.water = get("water_source", CONTENT_AIR);
  struct Entry {
    const char* alias;
    content_t* slot;
    content_t fallback;
  };
  // Each row names the field to fill. Without their own aliases, river water and ice become
  // whatever water resolved to, which is air if that is missing too.
  const Entry table[] = {
      {"dirt", &n.dirt, n.stone},           {"dirt_with_grass", &n.dirt_with_grass, n.stone},
      {"sand", &n.sand, n.stone},           {"river_water_source", &n.river_water, n.water},
      {"lava_source", &n.lava, CONTENT_AIR}, {"gravel", &n.gravel, n.stone},
      {"desert_stone", &n.desert_stone, n.stone}, {"desert_sand", &n.desert_sand, n.stone},
      {"dirt_with_snow", &n.dirt_with_snow, n.stone}, {"snowblock", &n.snowblock, n.stone},
      {"snow", &n.snow, CONTENT_AIR},       {"ice", &n.ice, n.water},
      {"sandstone", &n.sandstone, n.stone}, {"tree", &n.tree, CONTENT_AIR},
      {"leaves", &n.leaves, CONTENT_AIR},   {"apple", &n.apple, CONTENT_AIR},
      {"jungletree", &n.jungletree, CONTENT_AIR}, {"jungleleaves", &n.jungleleaves, CONTENT_AIR},
      {"junglegrass", &n.junglegrass, CONTENT_AIR}, {"pine_tree", &n.pine_tree, CONTENT_AIR},
      {"pine_needles", &n.pine_needles, CONTENT_AIR}, {"cobble", &n.cobble, CONTENT_AIR},
      {"stair_cobble", &n.stair_cobble, CONTENT_AIR}, {"mossycobble", &n.mossycobble, CONTENT_AIR},
      {"stair_desert_stone", &n.stair_desert_stone, CONTENT_AIR},
      {"sandstonebrick", &n.sandstonebrick, CONTENT_AIR},
      {"stair_sandstone_block", &n.stair_sandstone_block, CONTENT_AIR},
  };
  // Has to finish before the cobble step below, which reads n.cobble. If cobble is missing as
  // well, those parts stay air.
  for (const auto& e : table) *e.slot = get(e.alias, e.fallback);
  // Dungeons fall back to plain cobble for the parts a game leaves out.
  for (content_t* c : {&n.mossycobble, &n.stair_cobble})
    if (*c == CONTENT_AIR) *c = n.cobble;
  // log may be null; the fallbacks apply just the same.
  if (!missing.empty() && log) log->info("Map generator aliases not registered: " + missing);
  return n;
}

} // namespace vk
