#pragma once
// Protection boxes set by the operator: each box is protected against every
// player except the names it lists. None exist until the operator adds one.
#include <set>
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace vk {

class ProtectionBoxes {
public:
  struct Box {
    Pos min, max;
    std::set<std::string> allowed;
  };

  // Corners in any order; a box with the same corners is replaced.
  void add(Pos a, Pos b, std::set<std::string> allowed);
  // false when no box has these corners.
  bool remove(Pos a, Pos b);
  bool is_protected(const Pos& p, const std::string& player) const;
  const std::vector<Box>& boxes() const { return boxes_; }

private:
  std::vector<Box> boxes_;
};

} // namespace vk
