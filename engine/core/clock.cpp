/*
 * Moves game time and the day on by steps, and reads the wall, steady and processor clocks unless
 * a replacement is set.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace vk {

void Clock::set_time_of_day(double t) {
  t = std::fmod(t, 1.0);
  // fmod keeps the sign: -0.25 stays -0.25 and becomes 0.75 here.
  if (t < 0) t += 1.0;
  time_of_day_ = t;
}

void Clock::advance(double dtime) {
  game_time_ += dtime;
  // The sum is unsigned and must not run backwards, so a negative step adds nothing.
  if (dtime > 0) manual_us_ += uint64_t(std::llround(dtime * 1e6));
  double t = time_of_day_ + dtime * time_speed_ / 86400.0;
  // From 0.9, a step of 300 s at speed 72 adds 0.25: 1.15 gives one more day and leaves 0.15.
  double whole = std::floor(t);
  day_count_ += int64_t(whole);
  time_of_day_ = t - whole;
}

double Clock::wall_time() const {
  if (wall_source_) return wall_source_();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

uint64_t Clock::monotonic_us() const {
  if (manual_monotonic_) return manual_us_;
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

double Clock::processor_time() const {
  if (processor_source_) return processor_source_();
  return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace vk
