/*
 * Runs A* from start to goal, generating moves as it goes by probing the nodes around each
 * expanded cell. The push lambda is the one way into the search: it enforces the distance limit,
 * keeps the cheapest known route per cell in records and queues the cell. Improved cells are
 * queued again rather than updated, and outdated entries are dropped when popped. Parent keys in
 * records give the path once the goal is closed.
 */
#include "engine/objects/pathfinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <unordered_map>

namespace vk {

namespace {

struct Cells {
  const NodeQuery& nodes;
  bool room(const Pos& p) const {
    const ItemDef* d = nodes.node_def_at(p);
    return d && !d->walkable;
  }
  bool ground(const Pos& p) const {
    const ItemDef* d = nodes.node_def_at(p);
    return d && d->walkable;
  }
  bool standable(const Pos& p) const { return room(p) && room(p + Pos{0, 1, 0}) && ground(p - Pos{0, 1, 0}); }
};

// A move costs one plus its height change, exactly the distance measured here, so the estimate
// never exceeds the true cost and a closed cell never needs reopening.
int heuristic(const Pos& a, const Pos& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z); }

struct Record {
  int g = 0;
  int64_t parent = -1;
  bool closed = false;
};

struct Open {
  int f, h;
  uint64_t order;
  int64_t key;
  // Used with std::greater, this puts the lowest f on top; ties go to the cell nearer the goal,
  // then to the one queued first, which makes results repeatable.
  bool operator>(const Open& o) const {
    if (f != o.f) return f > o.f;
    if (h != o.h) return h > o.h;
    return order > o.order;
  }
};

} // namespace

std::optional<std::vector<Pos>> find_path(const NodeQuery& nodes, const Pos& start, const Pos& goal,
                                          int search_distance, double max_jump, int max_drop, PathStats* stats) {
  if (stats) ++stats->searches;
  const Cells cells{nodes};
  // An infinite or NaN climb height counts as no climbing.
  const int jump = std::isfinite(max_jump) ? std::max(0, int(std::floor(max_jump))) : 0;
  max_drop = std::max(0, max_drop);
  auto within = [&](const Pos& p) {
    return std::abs(p.x - start.x) <= search_distance && std::abs(p.y - start.y) <= search_distance &&
           std::abs(p.z - start.z) <= search_distance;
  };
  if (search_distance < 0 || !within(goal)) return std::nullopt;
  if (start == goal) return std::vector<Pos>{start};

  std::unordered_map<int64_t, Record> records;
  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
  uint64_t order = 0;
  auto push = [&](const Pos& p, int g, int64_t parent) {
    if (!within(p)) return;
    int64_t key = hash_pos(p);
    auto [it, fresh] = records.try_emplace(key);
    if (!fresh && (it->second.closed || it->second.g <= g)) return;
    it->second.g = g;
    it->second.parent = parent;
    int h = heuristic(p, goal);
    open.push({g + h, h, order++, key});
  };
  push(start, 0, -1);

  const Pos up{0, 1, 0};
  const Pos sides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  while (!open.empty()) {
    Open cur = open.top();
    open.pop();
    Record& rec = records[cur.key];
    // If a cell queued with g 5 and h 3 is later reached with g 3, its old entry still says 8
    // while the record gives 6, so it is skipped.
    if (rec.closed || cur.f != rec.g + cur.h) continue; // a stale entry
    rec.closed = true;
    if (stats) ++stats->cells_expanded;
    const Pos c = unhash_pos(cur.key);
    const int g = rec.g;
    if (c == goal) {
      std::vector<Pos> path;
      // The start was pushed with parent -1, which ends this walk back from the goal.
      for (int64_t k = cur.key; k != -1; k = records[k].parent) path.push_back(unhash_pos(k));
      std::reverse(path.begin(), path.end());
      return path;
    }
    for (const Pos& side : sides) {
      const Pos n = c + side;
      if (cells.room(n) && cells.room(n + up)) {
        if (cells.ground(n - up)) {
          push(n, g + 1, cur.key);
          continue;
        }
        // The cells above m were already found to be room, so only m and its floor need testing.
        // Dropping two nodes costs 3.
        for (int k = 1; k <= max_drop; ++k) {
          Pos m = n - up * k;
          if (!cells.room(m)) break;
          if (cells.ground(m - up)) {
            push(m, g + 1 + k, cur.key);
            break;
          }
        }
        continue;
      }
      // Blocked ahead: climb, with head room above the current cell on the way up.
      for (int k = 1; k <= jump; ++k) {
        // Rising k nodes puts the head at k + 1 above c: from y 10, a climb of one needs y 12
        // free.
        if (!cells.room(c + up * (k + 1))) break;
        Pos m = n + up * k;
        if (cells.standable(m)) {
          push(m, g + 1 + k, cur.key);
          break;
        }
      }
    }
  }
  return std::nullopt;
}

} // namespace vk
