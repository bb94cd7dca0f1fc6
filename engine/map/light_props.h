#pragma once
// How a content treats light, by content id: the map's table, and the copy a
// generation worker lights its chunk with.
#include <cstdint>
#include <memory>
#include <vector>

namespace vk {

struct LightProps {
  bool passes = false, sun = false;
  uint8_t source = 0;
  bool operator==(const LightProps&) const = default;
};

using LightTable = std::vector<LightProps>;
using SharedLightTable = std::shared_ptr<const LightTable>;

} // namespace vk
