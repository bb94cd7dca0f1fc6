#pragma once
// What one generated chunk reports to its chunk-generated callbacks.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/vec.h"

namespace vk {

struct GenNotices {
  std::vector<Pos> dungeon; // centre of each dungeon room, at floor level + 1
  std::vector<Pos> temple;  // centre of each desert temple room
  std::map<uint32_t, std::vector<Pos>> decoration; // decoration id -> ground positions

  void clear() {
    dungeon.clear();
    temple.clear();
    decoration.clear();
  }
  bool empty() const { return dungeon.empty() && temple.empty() && decoration.empty(); }
};

} // namespace vk
