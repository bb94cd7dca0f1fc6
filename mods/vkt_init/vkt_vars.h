#pragma once
// The world layer constants and form-style fragments of the extended family,
// published as the global table "vkt_vars". Written once while vkt_init loads
// from the map generator settings; every other module only reads it.
#include <optional>
#include <string>

#include "engine/core/vec.h"

namespace vk {

class Settings;

// Heights are node y coordinates. They are reals because a classic flat world
// may have a fractional ground level, which shifts the overworld with it.
struct VktVars {
  double mg_overworld_min = 0;
  double mg_overworld_max_official = 0;
  double mg_bedrock_overworld_min = 0;
  double mg_bedrock_overworld_max = 0;
  double mg_lava_overworld_max = 0;
  bool mg_lava = true;
  bool mg_bedrock_is_rough = true;
  double mg_overworld_max = 0;

  double mg_nether_min = 0;
  double mg_nether_max = 0;
  double mg_bedrock_nether_bottom_min = 0;
  double mg_bedrock_nether_bottom_max = 0;
  double mg_bedrock_nether_top_min = 0;
  double mg_bedrock_nether_top_max = 0;
  double mg_lava_nether_max = 0;
  // Only in worlds of the "flat" generator.
  std::optional<double> mg_flat_nether_floor;
  std::optional<double> mg_flat_nether_ceiling;

  double mg_end_min = 0;
  double mg_end_max_official = 0;
  double mg_end_max = 0;
  Vec3d mg_end_platform_pos;
  double mg_realm_barrier_overworld_end_max = 0;
  double mg_realm_barrier_overworld_end_min = 0;

  // Fragments of form text for the family's form builders.
  std::string gui_slots;
  std::string gui_nonbg;
  std::string gui_bg;
  std::string gui_bg_img;
  std::string inventory_header;
};

// The values for the map generator settings `mg_name`,
// `vkt_superflat_classic` and `mgflat_ground_level`.
VktVars make_vkt_vars(const Settings& settings);

} // namespace vk
