/*
 * Advances the clock first in each step, then interleaves the ordered phases with the step
 * callbacks and the due delayed calls. Saving runs the hooks one after another and gathers what
 * failed, and shutdown ends in a full save.
 */
#include "engine/loop/server.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace vk {

void Server::after(double seconds, std::function<void()> fn) {
  delayed_.push_back({clock_.game_time() + std::max(0.0, seconds), next_order_++, std::move(fn)});
}

void Server::run_delayed_calls() {
  // Take the due calls first: a call may schedule more, which wait for a later step.
  double now = clock_.game_time();
  std::vector<Delayed> due;
  // Waiting calls move to the front and due ones form the tail, which leaves the member before any
  // call runs, so `after` can append to it meanwhile.
  auto keep = std::stable_partition(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > now; });
  due.assign(std::make_move_iterator(keep), std::make_move_iterator(delayed_.end()));
  delayed_.erase(keep, delayed_.end());
  std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& d : due) d.fn();
}

void Server::step(double dtime) {
  clock_.advance(dtime);
  // The iterator is shared by the three runs, so no phase repeats: orders up to 99, then up to
  // 199, then the rest.
  auto run_phases_until = [&](auto& it, int limit) {
    for (; it != phases_.end() && it->first <= limit; ++it) it->second(dtime);
  };
  auto it = phases_.begin();
  run_phases_until(it, phase_step_callbacks - 1);
  // Index loop: a callback may register another step callback.
  for (size_t i = 0; i < step_callbacks_.size(); ++i) step_callbacks_[i](dtime);
  run_phases_until(it, phase_delayed_calls - 1);
  run_delayed_calls();
  run_phases_until(it, 1 << 30);
}

std::string SaveResult::message() const {
  std::string out;
  for (const auto& f : failures) out += (out.empty() ? "" : "; ") + f;
  return out;
}

SaveResult Server::save(SaveRound round) {
  SaveResult result;
  round_ = round;
  for (auto& hook : save_hooks_) {
    try {
      hook.fn();
    } catch (const std::exception& e) {
      result.failures.push_back(hook.what + ": " + e.what());
      log_.error("Saving " + hook.what + " failed: " + e.what());
    }
  }
  round_ = SaveRound::full;
  last_save_ = result;
  return result;
}

void Server::shutdown() {
  if (shut_down_) return;
  // Set before the callbacks, so one that calls `shutdown` again returns at once.
  shut_down_ = true;
  for (auto& fn : on_shutdown_) fn();
  save();
}

} // namespace vk
