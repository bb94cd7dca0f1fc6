/*
 * Running timers are counted in groups that share one elapsed time, so a step adds its time once
 * per group. add() puts a timer in the group joining under its elapsed time, advance() closes
 * those groups and takes due entries from the front of each, and remove() frees the cell's slot.
 * Stopped or restarted timers leave their entries behind, recognised later by a start number that
 * no longer matches.
 */
#include "engine/map/timer_schedule.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vk {

namespace {

// By timeout, a timeout that is not a number (never due) last.
template <class E>
bool earlier(const E& a, const E& b) {
  if (std::isnan(b.timeout)) return !std::isnan(a.timeout);
  return a.timeout < b.timeout;
}

} // namespace

void TimerSchedule::leave_group(Slot& s) {
  Group* g = s.group;
  if (!g) return;
  s.group = nullptr;
  --running_;
  if (--g->live > 0) return;
  // A group from an earlier step may have reached the same elapsed time as one still joining, so
  // the key alone does not prove that the entry is this group's.
  auto j = joining_.find(std::bit_cast<uint64_t>(g->elapsed));
  if (j != joining_.end() && j->second == g) joining_.erase(j);
  groups_.erase(g->id);
}

uint32_t TimerSchedule::slot_for(const Pos& p) {
  // The remembered slot may since have been freed or given to another cell, so it counts only
  // while it still holds this position.
  if (handled_cell_.slot < slots_.size()) {
    const Slot& s = slots_[handled_cell_.slot];
    if (s.start != 0 && s.pos == p) return handled_cell_.slot;
  }
  auto [at, added] = slot_of_.try_emplace(p);
  if (!added) return at->second;
  if (free_slots_.empty()) {
    at->second = uint32_t(slots_.size());
    slots_.emplace_back();
  } else {
    at->second = free_slots_.back();
    free_slots_.pop_back();
  }
  return at->second;
}

void TimerSchedule::add(const Pos& p, const NodeTimer& timer) {
  const uint32_t slot = slot_for(p);
  Slot& s = slots_[slot];
  // Leaving can erase the very group about to be joined, so it comes before the lookup.
  leave_group(s);
  auto [joining, fresh] = joining_.try_emplace(std::bit_cast<uint64_t>(timer.elapsed));
  if (fresh) {
    const uint64_t id = next_group_++;
    joining->second = &groups_.emplace(id, Group{id, timer.elapsed}).first->second;
  }
  Group& g = *joining->second;
  s = Slot{p, next_start_++, &g, timer.timeout};
  g.entries.push_back(Entry{timer.timeout, slot, s.start});
  ++g.live;
  ++running_;
}

void TimerSchedule::remove(const Pos& p) {
  auto at = slot_of_.find(p);
  if (at == slot_of_.end()) return;
  Slot& s = slots_[at->second];
  leave_group(s);
  s.start = 0;
  free_slots_.push_back(at->second);
  slot_of_.erase(at);
}

std::optional<NodeTimer> TimerSchedule::find(const Pos& p) const {
  auto at = slot_of_.find(p);
  if (at == slot_of_.end()) return std::nullopt;
  const Slot& s = slots_[at->second];
  if (!s.group) return std::nullopt;
  return NodeTimer{s.timeout, s.group->elapsed};
}

bool TimerSchedule::started_again(const Due& d) const {
  // Its slot still holds the cell unless the timer was stopped meanwhile.
  const Slot& s = slots_[d.slot];
  if (s.start != 0 && s.pos == d.pos) return s.group != nullptr;
  return find(d.pos).has_value();
}

std::vector<TimerSchedule::Due> TimerSchedule::advance(double dtime) {
  // Groups begun since the last step take no more timers: order them once.
  for (const auto& [bits, g] : joining_) {
    // Usually they share one timeout and are in order already.
    if (!std::is_sorted(g->entries.begin(), g->entries.end(), earlier<Entry>))
      std::sort(g->entries.begin(), g->entries.end(), earlier<Entry>);
  }
  joining_.clear();
  std::vector<Due> due;
  for (auto it = groups_.begin(); it != groups_.end();) {
    Group& g = it->second;
    g.elapsed += dtime;
    for (; g.next < g.entries.size(); ++g.next) {
      const Entry& e = g.entries[g.next];
      // Ten steps of 0.1 add up to just under 1.0, and the margin still makes a timeout of 1.0
      // due. The negated test also stops at a timeout that is not a number.
      if (!(g.elapsed + 1e-9 >= e.timeout)) break; // nor any after it
      Slot& s = slots_[e.slot];
      if (s.start != e.start) continue; // stopped or started again
      due.push_back({s.pos, NodeTimer{e.timeout, g.elapsed}, e.slot});
      s.group = nullptr;
      --g.live;
      --running_;
    }
    it = g.live == 0 ? groups_.erase(it) : std::next(it);
  }
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.pos < b.pos; });
  return due;
}

} // namespace vk
