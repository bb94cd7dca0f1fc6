#pragma once
// A box of nodes held as flat arrays: read from the map, changed in place and
// written back in one operation; the map generator fills one per chunk.
#include <cstdint>
#include <vector>

#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

struct VoxelArea {
  Pos min, max; // inclusive corners

  VoxelArea() = default;
  VoxelArea(Pos a, Pos b) : min(a), max(b) {}
  bool contains(const Pos& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  Pos extent() const { return {max.x - min.x + 1, max.y - min.y + 1, max.z - min.z + 1}; }
  size_t volume() const {
    Pos e = extent();
    return e.x <= 0 || e.y <= 0 || e.z <= 0 ? 0 : size_t(e.x) * size_t(e.y) * size_t(e.z);
  }
  // x varies fastest, then y, then z.
  size_t index(const Pos& p) const {
    Pos e = extent();
    return size_t(p.z - min.z) * size_t(e.y) * size_t(e.x) + size_t(p.y - min.y) * size_t(e.x) + size_t(p.x - min.x);
  }
  size_t index(int32_t x, int32_t y, int32_t z) const { return index(Pos{x, y, z}); }
};

struct VoxelBuffer {
  VoxelArea area;
  std::vector<content_t> content;
  std::vector<uint8_t> param1, param2;

  VoxelBuffer() = default;
  explicit VoxelBuffer(const VoxelArea& a, content_t fill = CONTENT_AIR)
      : area(a), content(a.volume(), fill), param1(a.volume(), 0), param2(a.volume(), 0) {}
};

} // namespace vk
