// The detach search: chorus groups that no longer reach end stone through
// chorus nodes are dug.
#include <array>
#include <deque>
#include <unordered_set>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_end/vkt_end_table.h"

namespace vk {

namespace {

// Up, +z, -x, -z, +x, down: the order the neighbours of a dug node are searched in.
constexpr std::array<Pos, 6> kFaces{Pos{0, 1, 0}, Pos{0, 0, 1}, Pos{-1, 0, 0},
                                    Pos{0, 0, -1}, Pos{1, 0, 0}, Pos{0, -1, 0}};

// The chorus nodes connected to `start`, or nothing when the group reaches
// end stone or an unloaded cell (which might hold end stone).
std::optional<std::vector<Pos>> loose_group(const World& world, const ItemRegistry& items, const Pos& start) {
  std::deque<Pos> queue{start};
  std::unordered_set<Pos, PosHasher> seen{start};
  std::vector<Pos> found;
  while (!queue.empty()) {
    const Pos p = queue.front();
    queue.pop_front();
    const content_t c = world.get_content(p);
    if (c == CONTENT_IGNORE) return std::nullopt;
    const ItemDef& def = items.node_def(c);
    if (def.name == kEndStone) return std::nullopt;
    if (def.group("chorus_plant") != 1) continue;
    found.push_back(p);
    for (const Pos& d : kFaces)
      if (seen.insert(p + d).second) queue.push_back(p + d);
  }
  return found;
}

} // namespace

void VktEnd::detach_chorus_plant(const Pos& pos) {
  detach_queue_.push_back(pos);
  if (detaching_) return;
  detaching_ = true;
  // Digging queues further positions: each is copied out before the queue grows.
  for (size_t i = 0; i < detach_queue_.size(); ++i) {
    const Pos next = detach_queue_[i];
    detach_around(next);
  }
  detach_queue_.clear();
  detaching_ = false;
}

void VktEnd::detach_around(const Pos& pos) {
  World& world = api_.world();
  for (const Pos& d : kFaces) {
    const auto group = loose_group(world, api_.items(), pos + d);
    if (!group) continue;
    for (const Pos& p : *group) {
      const Node node = world.get_node(p);
      // Dug already, by the search from another neighbour.
      if (api_.items().group_rating(node.name, "chorus_plant") != 1) continue;
      api_.actions().node_dig(p, node, nullptr);
    }
  }
}

} // namespace vk
