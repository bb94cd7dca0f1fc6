#pragma once
// A node as game code sees it: its registered name and two parameters.
#include <cstdint>
#include <string>

namespace vk {

struct Node {
  std::string name = "air";
  uint8_t param1 = 0; // light, or the node's own use when it does not pass light
  uint8_t param2 = 0; // facing, wall mounting, liquid level... by the node's parameter type
  bool operator==(const Node&) const = default;
};

// The dense number that the map stores per cell.
using content_t = uint16_t;
constexpr content_t CONTENT_AIR = 0;
constexpr content_t CONTENT_IGNORE = 1;
constexpr content_t CONTENT_UNKNOWN = 2; // a stored name no module registers any more

} // namespace vk
