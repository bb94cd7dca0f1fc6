// Node timers, kept with their map block. A block taken from the store
// adds the time it spent unloaded, so a handler sees the whole elapsed time.
// Timers count down in every loaded block; the step visits only the blocks
// known to hold timers (a block leaves that list once it holds none).
#include <algorithm>

#include "engine/core/clock.h"
#include "engine/map/world.h"

namespace vk {

void World::start_timer(const Pos& p, double timeout, double elapsed) {
  MapBlock* b = block_for_write(p);
  if (!b) return;
  b->timers[local_index(p)] = NodeTimer{timeout, elapsed};
  timer_blocks_.insert(b->blockpos);
}

void World::stop_timer(const Pos& p) {
  MapBlock* b = block_for_write(p);
  if (b) b->timers.erase(local_index(p));
}

std::optional<NodeTimer> World::get_timer(const Pos& p) const {
  if (!inside_world(p)) return std::nullopt;
  const MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return std::nullopt;
  auto it = b->timers.find(local_index(p));
  if (it == b->timers.end()) return std::nullopt;
  return it->second;
}

void World::timers_after_load(MapBlock& b) {
  if (b.timers.empty()) return;
  timer_blocks_.insert(b.blockpos);
  if (b.timestamp < 0) return;
  double away = clock_.game_time() - b.timestamp;
  if (away <= 0) return;
  for (auto& [i, t] : b.timers) t.elapsed += away;
}

void World::run_timers(double dtime) {
  struct Due {
    Pos pos;
    NodeTimer timer;
  };
  std::vector<Due> due;
  for (auto held = timer_blocks_.begin(); held != timer_blocks_.end();) {
    MapBlock* b = loaded_block(*held);
    if (!b || b->timers.empty()) { // unloaded, or its timers stopped or fired
      held = timer_blocks_.erase(held);
      continue;
    }
    Pos o = block_origin(*held);
    ++held;
    for (auto it = b->timers.begin(); it != b->timers.end();) {
      it->second.elapsed += dtime;
      if (it->second.elapsed + 1e-9 >= it->second.timeout) {
        due.push_back({o + local_pos(it->first), it->second});
        it = b->timers.erase(it);
        b->modified = true;
      } else {
        ++it;
      }
    }
  }
  // Same order every run: the map's own order is not stable.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.pos < b.pos; });
  for (const Due& d : due) {
    const ItemDef& def = def_at(d.pos);
    if (!def.on_timer) continue; // no timer operation: the timer is dropped
    bool again = def.on_timer(d.pos, d.timer.elapsed);
    // A start made inside the handler wins over the re-arm.
    if (again && !get_timer(d.pos)) start_timer(d.pos, d.timer.timeout);
  }
}

} // namespace vk
