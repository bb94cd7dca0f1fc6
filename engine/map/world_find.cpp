// Finding nodes by names and groups around a position and in a box.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/map/world.h"

namespace vk {

std::optional<Pos> World::find_node_near(const Pos& center, int radius, const std::vector<std::string>& names,
                                         bool include_center) const {
  return find_node_near(center, radius, matcher(names), include_center);
}

std::optional<Pos> World::find_node_near(const Pos& center, int radius, const NodeMatcher& m,
                                         bool include_center) const {
  // A negative radius becomes 0, which without the centre leaves no shell to search.
  radius = std::clamp(radius, 0, 64);
  // Shells grow outward, so nearness is the largest offset on one axis: (2, 2, 2) is found before
  // (3, 0, 0). Within a shell the lowest z wins, then y, then x.
  for (int d = include_center ? 0 : 1; d <= radius; ++d)
    for (int z = -d; z <= d; ++z)
      for (int y = -d; y <= d; ++y)
        for (int x = -d; x <= d; ++x) {
          // Only the surface of this shell: the inside was searched already.
          if (std::max({std::abs(x), std::abs(y), std::abs(z)}) != d) continue;
          Pos p = center + Pos{x, y, z};
          if (m.matches(get_content(p))) return p;
        }
  return std::nullopt;
}

namespace {

template <class Accept>
FoundNodes find_in_box(const World& w, const Pos& a, const Pos& b, const std::vector<std::string>& names,
                       Log& log, Accept accept) {
  FoundNodes out;
  NodeMatcher m = w.matcher(names);
  // Plain names start at zero so that those not found still appear in the result.
  for (const auto& n : m.plain_names()) out.counts[n] = 0;
  Pos lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  Pos hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  // An oversized box is refused before any cell is read: the caller gets no positions and only the
  // zero counts.
  if (VoxelArea(lo, hi).volume() > kMaxFindVolume) {
    log.error("Finding nodes in " + pos_to_string(lo) + " - " + pos_to_string(hi) + ": the box is too large");
    return out;
  }
  const ItemRegistry& items = w.items();
  for (int z = lo.z; z <= hi.z; ++z)
    for (int y = lo.y; y <= hi.y; ++y)
      for (int x = lo.x; x <= hi.x; ++x) {
        Pos p{x, y, z};
        content_t c = w.get_content(p);
        // The accept test runs only on matching cells, which spares the others its extra lookup.
        if (!m.matches(c) || !accept(p)) continue;
        out.positions.push_back(p);
        // Counting goes by the cell's own node name, so a match outside the plain names gets its
        // own entry.
        ++out.counts[items.node_name(c)];
      }
  return out;
}

} // namespace

FoundNodes World::find_nodes_in_area(const Pos& a, const Pos& b, const std::vector<std::string>& names) const {
  return find_in_box(*this, a, b, names, log_, [](const Pos&) { return true; });
}

// For the top layer of the box, the cell tested for air lies outside the box.
FoundNodes World::find_nodes_in_area_under_air(const Pos& a, const Pos& b,
                                                const std::vector<std::string>& names) const {
  return find_in_box(*this, a, b, names, log_,
                     [this](const Pos& p) { return get_content(p + Pos{0, 1, 0}) == CONTENT_AIR; });
}

} // namespace vk
