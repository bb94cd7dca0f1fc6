#pragma once
// Game time, time of day and the wall clock. The server advances game time
// and time of day by each step; tests drive them directly.
#include <cstdint>
#include <functional>

namespace vk {

class Clock {
public:
  // Seconds since the world was created, kept across restarts.
  double game_time() const { return game_time_; }
  void set_game_time(double t) { game_time_ = t; }
  // 0 is midnight, 0.5 noon.
  double time_of_day() const { return time_of_day_; }
  void set_time_of_day(double t);
  // A day lasts 86400 / time_speed seconds (1200 s at the default 72).
  double time_speed() const { return time_speed_; }
  void set_time_speed(double s) { time_speed_ = s; }
  // Number of whole days passed since the world was created.
  int64_t day_count() const { return day_count_; }
  void set_day_count(int64_t d) { day_count_ = d; }

  void advance(double dtime);

  // Seconds since the epoch; tests replace the source.
  double wall_time() const;
  void set_wall_source(std::function<double()> source) { wall_source_ = std::move(source); }

  // Microseconds of a 64-bit monotonic clock: the machine's steady clock, or
  // under the manual clock the summed lengths of the steps, so that times
  // measured over steps repeat exactly.
  uint64_t monotonic_us() const;
  void set_manual_monotonic(bool on) { manual_monotonic_ = on; }

  // Processor seconds this program has used (load-time lines); tests replace the source.
  double processor_time() const;
  void set_processor_source(std::function<double()> source) { processor_source_ = std::move(source); }

private:
  double game_time_ = 0;
  double time_of_day_ = 0.25;
  double time_speed_ = 72;
  int64_t day_count_ = 0;
  bool manual_monotonic_ = false;
  uint64_t manual_us_ = 0;
  std::function<double()> wall_source_;
  std::function<double()> processor_source_;
};

} // namespace vk
