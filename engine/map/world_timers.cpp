// Node timers, kept with their map block. A block taken from the store
// adds the time it spent unloaded, so a handler sees the whole elapsed time.
// The timers of loaded blocks count in the schedule, which a step asks only
// for the due ones; a block's own list holds its timers' cells, with the
// times they had when the block was last loaded or written: it is brought up
// to date from the schedule before each write.
#include "engine/core/clock.h"
#include "engine/map/world.h"

namespace vk {

void World::start_timer(const Pos& p, double timeout, double elapsed) {
  MapBlock* b = block_for_write(p);
  if (!b) return;
  const NodeTimer timer{timeout, elapsed};
  // A cell's record that exists is brought up to date before the block is written.
  if (const uint16_t i = local_index(p); !b->timers.contains(i)) b->timers.emplace(i, timer);
  timer_schedule_.add(p, timer);
}

void World::stop_timer(const Pos& p) {
  MapBlock* b = block_for_write(p);
  if (b) drop_timer(*b, local_index(p));
}

void World::drop_timer(MapBlock& b, uint16_t index) {
  if (b.timers.erase(index)) timer_schedule_.remove(block_origin(b.blockpos) + local_pos(index));
}

std::optional<NodeTimer> World::get_timer(const Pos& p) const {
  if (!inside_world(p) || !loaded_block(node_to_block(p))) return std::nullopt;
  return timer_schedule_.find(p);
}

void World::timers_after_load(MapBlock& b) {
  double away = b.timestamp < 0 ? 0 : clock_.game_time() - b.timestamp;
  const Pos o = block_origin(b.blockpos);
  for (auto& [i, t] : b.timers) {
    if (away > 0) t.elapsed += away;
    timer_schedule_.add(o + local_pos(i), t);
  }
}

void World::timers_before_write(MapBlock& b) const {
  const Pos o = block_origin(b.blockpos);
  for (auto it = b.timers.begin(); it != b.timers.end();) {
    auto counted = timer_schedule_.find(o + local_pos(it->first));
    if (!counted) { // fell due in this step and waits for its handler: gone, as its handler sees it
      it = b.timers.erase(it);
      continue;
    }
    it->second = *counted;
    ++it;
  }
}

void World::timers_after_unload(const MapBlock& b) {
  const Pos o = block_origin(b.blockpos);
  for (const auto& [i, t] : b.timers) timer_schedule_.remove(o + local_pos(i));
}

void World::run_timers(double dtime) {
  const std::vector<TimerSchedule::Due> due = timer_schedule_.advance(dtime);
  for (const auto& d : due)
    if (MapBlock* b = loaded_block(node_to_block(d.pos))) b->modified = true;
  for (const auto& d : due) {
    const ItemDef& def = def_at(d.pos);
    timer_schedule_.about_to_run(d);
    // No timer operation: the timer is dropped.
    bool again = def.on_timer && def.on_timer(d.pos, d.timer.elapsed);
    if (timer_schedule_.started_again(d)) continue; // a start made inside the handler wins over the re-arm
    if (again) {
      start_timer(d.pos, d.timer.timeout);
      continue;
    }
    if (MapBlock* b = loaded_block(node_to_block(d.pos))) b->timers.erase(local_index(d.pos));
    timer_schedule_.remove(d.pos);
  }
}

} // namespace vk
