/*
 * Turns three map generator settings into a table of layer heights and form-style strings in one
 * pass. The settings reduce to two flags, flat and classic, and classic implies flat. The
 * overworld bottom is set first because its bedrock, lava and official top, and also the upper
 * limit of the End, are counted from it. The nether is counted from its own fixed bottom.
 */
#include "mods/vkt_init/vkt_vars.h"

#include "engine/core/settings.h"

namespace vk {

namespace {

constexpr double kWorldHeight = 256;
constexpr double kDefaultFlatGround = 8;

// A classic flat world has no lava layers and flat, one-node bedrock floors,
// and its overworld starts three nodes below the flat ground.
bool classic_superflat(const Settings& settings) {
  return settings.get_string("mg_name", "") == "flat" &&
         settings.get_string("vkt_superflat_classic", "") == "true";
}

} // namespace

VktVars make_vkt_vars(const Settings& settings) {
  const bool flat = settings.get_string("mg_name", "") == "flat";
  const bool classic = classic_superflat(settings);
  VktVars v;

  if (classic) {
    // Only finite decimal numbers count as a ground level; anything else is the default.
    const double ground = settings.get_double("mgflat_ground_level", kDefaultFlatGround);
    // The default ground of 8 gives a bottom of 5, which is also the top of bedrock, so bedrock is
    // one node thick.
    v.mg_overworld_min = ground - 3;
    v.mg_bedrock_overworld_max = v.mg_overworld_min;
    v.mg_lava_overworld_max = v.mg_overworld_min;
    v.mg_lava = false;
    v.mg_bedrock_is_rough = false;
  } else {
    // Bedrock spans -62 to -58, lava reaches -52 and the official top becomes 194.
    v.mg_overworld_min = -62;
    v.mg_bedrock_overworld_max = v.mg_overworld_min + 4;
    v.mg_lava_overworld_max = v.mg_overworld_min + 10;
    v.mg_lava = true;
    v.mg_bedrock_is_rough = true;
  }
  v.mg_overworld_max_official = v.mg_overworld_min + kWorldHeight;
  v.mg_bedrock_overworld_min = v.mg_overworld_min;
  v.mg_overworld_max = 31000;

  v.mg_nether_min = -29067;
  v.mg_nether_max = v.mg_nether_min + 128;
  v.mg_bedrock_nether_bottom_min = v.mg_nether_min;
  v.mg_bedrock_nether_top_max = v.mg_nether_max;
  if (classic) {
    v.mg_bedrock_nether_bottom_max = v.mg_bedrock_nether_bottom_min;
    v.mg_bedrock_nether_top_min = v.mg_bedrock_nether_top_max;
    v.mg_lava_nether_max = v.mg_nether_min + 2;
    // Floor at -29063 and ceiling at -29015.
    v.mg_flat_nether_floor = v.mg_bedrock_nether_bottom_max + 4;
    v.mg_flat_nether_ceiling = v.mg_bedrock_nether_bottom_max + 52;
  } else {
    v.mg_bedrock_nether_bottom_max = v.mg_bedrock_nether_bottom_min + 4;
    v.mg_bedrock_nether_top_min = v.mg_bedrock_nether_top_max - 4;
    v.mg_lava_nether_max = v.mg_nether_min + 31;
    // Flat but not classic: floor at -29032, ceiling at -28984. Other generators leave both
    // optionals empty.
    if (flat) {
      v.mg_flat_nether_floor = v.mg_lava_nether_max + 4;
      v.mg_flat_nether_ceiling = v.mg_lava_nether_max + 52;
    }
  }

  v.mg_end_min = -27073;
  v.mg_end_max_official = v.mg_end_min + kWorldHeight;
  // Moves with the overworld bottom: -62 gives -2062, with the barrier from -2073 up to it.
  v.mg_end_max = v.mg_overworld_min - 2000;
  v.mg_end_platform_pos = {100, v.mg_end_min + 74, 0};
  v.mg_realm_barrier_overworld_end_max = v.mg_end_max;
  v.mg_realm_barrier_overworld_end_min = v.mg_end_max - 11;

  v.gui_slots = "listcolors[#9990;#FFF7;#FFF0;#000;#FFF]";
  v.gui_nonbg = v.gui_slots;
  v.gui_bg = "bgcolor[#080808BB;true]";
  v.gui_bg_img = "";
  v.inventory_header = v.gui_bg;
  return v;
}

} // namespace vk
