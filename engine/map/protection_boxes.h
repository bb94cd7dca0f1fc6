#pragma once
// Protection boxes set by the operator: each box is protected against every
// player except the names it lists. None exist until the operator adds one.
#include <functional>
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
  // Called after every add and every removal, to keep a stored copy.
  void set_on_change(std::function<void(const ProtectionBoxes&)> f) { on_change_ = std::move(f); }

private:
  bool erase(const Pos& min, const Pos& max); // corners in order
  void changed() const {
    if (on_change_) on_change_(*this);
  }

  std::vector<Box> boxes_;
  std::function<void(const ProtectionBoxes&)> on_change_;
};

} // namespace vk
