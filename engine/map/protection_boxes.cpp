/*
 * Keeps boxes with their corners sorted into lowest and highest, so that adding, removing and
 * testing compare them directly. A position in several boxes is open only to a player whom each of
 * them lists.
 */
#include "engine/map/protection_boxes.h"

#include <algorithm>

namespace vk {

namespace {
std::pair<Pos, Pos> ordered(Pos a, Pos b) {
  return {Pos{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
          Pos{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}
} // namespace

void ProtectionBoxes::add(Pos a, Pos b, std::set<std::string> allowed) {
  auto [min, max] = ordered(a, b);
  // Erases without calling changed(), so a replaced box is reported once, when the new one is in.
  erase(min, max);
  boxes_.push_back({min, max, std::move(allowed)});
  changed();
}

bool ProtectionBoxes::remove(Pos a, Pos b) {
  auto [min, max] = ordered(a, b);
  if (!erase(min, max)) return false;
  changed();
  return true;
}

bool ProtectionBoxes::erase(const Pos& min, const Pos& max) {
  auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& x) { return x.min == min && x.max == max; });
  if (it == boxes_.end()) return false;
  boxes_.erase(it);
  return true;
}

bool ProtectionBoxes::is_protected(const Pos& p, const std::string& player) const {
  for (const Box& b : boxes_) {
    // Both corners belong to the box: from 0 to 2 is three nodes along that axis.
    bool inside = p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
                  p.z <= b.max.z;
    if (inside && !b.allowed.count(player)) return true;
  }
  return false;
}

} // namespace vk
