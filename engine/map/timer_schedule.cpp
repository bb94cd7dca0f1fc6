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

void TimerSchedule::leave_group(const Member& m) {
  if (m.group == kFellDue) return;
  --running_;
  auto g = groups_.find(m.group);
  if (--g->second.live > 0) return;
  auto j = joining_.find(std::bit_cast<uint64_t>(g->second.elapsed));
  if (j != joining_.end() && j->second == g->first) joining_.erase(j);
  groups_.erase(g);
}

void TimerSchedule::add(const Pos& p, const NodeTimer& timer) {
  auto [m, added] = members_.try_emplace(p);
  if (!added) leave_group(m->second);
  auto [joining, fresh] = joining_.try_emplace(std::bit_cast<uint64_t>(timer.elapsed), next_group_);
  if (fresh) groups_.emplace(next_group_++, Group{timer.elapsed});
  m->second = Member{joining->second, next_start_++, timer.timeout};
  Group& g = groups_.at(joining->second);
  g.entries.push_back(Entry{timer.timeout, p, m->second.start});
  ++g.live;
  ++running_;
}

void TimerSchedule::remove(const Pos& p) {
  auto m = members_.find(p);
  if (m == members_.end()) return;
  leave_group(m->second);
  members_.erase(m);
}

std::optional<NodeTimer> TimerSchedule::find(const Pos& p) const {
  auto m = members_.find(p);
  if (m == members_.end() || m->second.group == kFellDue) return std::nullopt;
  return NodeTimer{m->second.timeout, groups_.at(m->second.group).elapsed};
}

std::vector<TimerSchedule::Due> TimerSchedule::advance(double dtime) {
  // Groups begun since the last step take no more timers: order them once.
  for (const auto& [bits, id] : joining_) {
    Group& g = groups_.at(id);
    // Usually they share one timeout and are in order already.
    if (!std::is_sorted(g.entries.begin(), g.entries.end(), earlier<Entry>))
      std::sort(g.entries.begin(), g.entries.end(), earlier<Entry>);
  }
  joining_.clear();
  std::vector<Due> due;
  for (auto it = groups_.begin(); it != groups_.end();) {
    Group& g = it->second;
    g.elapsed += dtime;
    for (; g.next < g.entries.size(); ++g.next) {
      const Entry& e = g.entries[g.next];
      if (!(g.elapsed + 1e-9 >= e.timeout)) break; // nor any after it
      auto m = members_.find(e.pos);
      if (m == members_.end() || m->second.start != e.start) continue; // stopped or started again
      due.push_back({e.pos, NodeTimer{e.timeout, g.elapsed}});
      m->second.group = kFellDue;
      --g.live;
      --running_;
    }
    it = g.live == 0 ? groups_.erase(it) : std::next(it);
  }
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.pos < b.pos; });
  return due;
}

} // namespace vk
