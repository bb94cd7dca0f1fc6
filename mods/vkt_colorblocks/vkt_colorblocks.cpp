/*
 * Holds the colour table that drives both halves of the module and runs them in turn, terracotta
 * before concrete, then logs how much processor time the two took together. Each half walks the
 * same rows, so a row added to the table yields a full set of blocks and recipes.
 */
#include "mods/vkt_colorblocks/vkt_colorblocks.h"

#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/server/api.h"
#include "mods/vkt_colorblocks/colorblocks_parts.h"

namespace vk {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<BlockColour>& block_colours() {
  // Registration order. Some dye names differ from the colour they give
  // ("grey" is light grey, "green" is lime, "violet" is purple).
  static const std::vector<BlockColour> rows = {
      {"white", "White", "white"},         {"grey", "Grey", "dark_grey"},     {"silver", "Light Grey", "grey"},
      {"black", "Black", "black"},         {"red", "Red", "red"},             {"yellow", "Yellow", "yellow"},
      {"green", "Green", "dark_green"},    {"cyan", "Cyan", "cyan"},          {"blue", "Blue", "blue"},
      {"magenta", "Magenta", "magenta"},   {"orange", "Orange", "orange"},    {"purple", "Purple", "violet"},
      {"brown", "Brown", "brown"},         {"pink", "Pink", "pink"},          {"lime", "Lime", "green"},
      {"light_blue", "Light Blue", "lightblue"},
  };
  return rows;
}

void load_vkt_colorblocks(Api& api) {
  const double started = api.clock().processor_time();
  register_terracotta(api);
  register_concrete(api);
  char line[64];
  std::snprintf(line, sizeof line, "[MOD] vkt_colorblocks loaded in %.4f s", api.clock().processor_time() - started);
  api.log().action(line);
}

} // namespace vk
