#pragma once
// Tunnels where two 3D noises both lie near zero, and caverns where a third,
// broader noise rises high below the cavern limit. Only nodes marked as
// ground content are carved; liquids and anything else stay.
#include <cstdint>
#include <vector>

#include "engine/map/voxel_buffer.h"

namespace vk {

class ItemRegistry;

struct CaveSettings {
  int64_t seed = 0;
  int water_level = 1;
  bool caverns = true;
  int32_t cavern_limit = -256;
  int32_t cavern_taper = 256;
  double cavern_threshold = 0.7;
  double tunnel_width = 0.07;
};

// `surface`: ground height of each chunk column (x fastest, then z); below
// the sea, tunnels keep a few nodes of roof under the sea floor.
void carve_caves(VoxelBuffer& vm, const Pos& node_min, const Pos& node_max, const std::vector<int32_t>& surface,
                 const CaveSettings& settings, const ItemRegistry& items);

} // namespace vk
