// Falling nodes (group falling_node) and attached nodes (group attached_node).
#include <deque>

#include "engine/map/world.h"

namespace vk {

namespace {

// The cell itself comes first, so check_for_falling tests the changed cell before its six
// neighbours.
const Pos kAround[7] = {{0, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

// The direction of the surface a wall-mounted node hangs on (0 ceiling, 1 floor, 2..5 sides).
std::optional<Pos> wallmounted_direction(uint8_t param2) {
  static const Pos dirs[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  uint8_t w = param2 & 7;
  // Three bits can also hold 6 and 7, which name no side; the caller then leaves the node
  // standing.
  if (w > 5) return std::nullopt;
  return dirs[w];
}

} // namespace

std::vector<ItemStack> World::node_drops(const Node& node) {
  const ItemDef* def = items_.find(node.name);
  if (!def) return {};
  switch (def->drop.kind) {
  case DropSpec::Kind::nothing: return {};
  case DropSpec::Kind::self: return {ItemStack(def->name)};
  case DropSpec::Kind::item: {
    auto s = parse_item_string(def->drop.item);
    if (s && !s->empty()) return {*s};
    return {};
  }
  case DropSpec::Kind::list: {
    // Without a tool: entries that need none, each with its chance, up to the maximum.
    std::vector<ItemStack> out;
    int taken = 0;
    for (const auto& e : def->drop.entries) {
      // The limit counts entries, not stacks, and a max_items of zero or less means no limit.
      if (def->drop.max_items > 0 && taken >= def->drop.max_items) break;
      if (!e.tools.empty()) continue;
      // With rarity 4 the entry passes only when the draw from 1 to 4 gives 1; a rarity of 1 or
      // less skips the draw.
      if (e.rarity > 1 && random_.range(1, e.rarity) != 1) continue;
      for (const auto& item : e.items)
        if (auto s = parse_item_string(item); s && !s->empty()) out.push_back(*s);
      ++taken;
    }
    return out;
  }
  }
  return {};
}

// Returns true only when the node was removed, which tells check_for_falling to look around that
// cell too.
bool World::check_single_for_falling(const Pos& p) {
  auto node = get_node_or_nothing(p);
  if (!node) return false;
  const ItemDef& def = def_at(p);
  if (def.group("falling_node") != 0) {
    content_t below = get_content(p + Pos{0, -1, 0});
    if (below == CONTENT_IGNORE || items_.node_def(below).walkable) return false;
    // The metadata is copied out while the node still stands, since the handler runs after the
    // removal.
    NodeMeta meta;
    if (const NodeMeta* m = find_meta(p)) meta = *m;
    remove_node(p);
    falling_handler_(p, *node, meta);
    return true;
  }
  if (def.group("attached_node") != 0) {
    Pos dir{0, -1, 0};
    if (def.paramtype2 == ParamType2::wallmounted || def.paramtype2 == ParamType2::colorwallmounted) {
      auto w = wallmounted_direction(node->param2);
      if (!w) return false;
      dir = *w;
    }
    content_t support = get_content(p + dir);
    if (support == CONTENT_IGNORE) return false;
    const ItemDef& sd = items_.node_def(support);
    // Unknown content counts as support whatever its definition says, so a node attached to it
    // stays.
    if (support != CONTENT_UNKNOWN && sd.walkable) return false;
    remove_node(p);
    for (const auto& stack : node_drops(*node)) drop_item(to_real(p), stack);
    return true;
  }
  return false;
}

void World::check_for_falling(const Pos& start) {
  std::deque<Pos> todo{start};
  size_t guard = 0;
  // Each removal queues its cell, so a collapse travels outward; at most 99,999 centres are
  // handled and the rest of the queue is dropped.
  while (!todo.empty() && ++guard < 100000) {
    Pos center = todo.front();
    todo.pop_front();
    for (const Pos& d : kAround)
      if (check_single_for_falling(center + d)) todo.push_back(center + d);
  }
}

void World::land_falling_node(const Pos& from, const Node& node, const NodeMeta& meta) {
  Pos at = from;
  while (true) {
    content_t below = get_content(at + Pos{0, -1, 0});
    if (below == CONTENT_IGNORE || items_.node_def(below).walkable) break;
    at.y -= 1;
  }
  const ItemDef& there = def_at(at);
  // The descent passes through anything not walkable, so the resting cell may hold a node that
  // cannot be built over; that node stays and the falling one becomes its drops.
  if (get_content(at) != CONTENT_AIR && !there.buildable_to) {
    for (const auto& stack : node_drops(node)) drop_item(to_real(at), stack);
    return;
  }
  set_node(at, node);
  if (!meta.empty())
    if (NodeMeta* m = meta_for_write(at)) *m = meta;
  check_for_falling(at);
}

} // namespace vk
