#pragma once
// Lines read by the console's reader threads wait here for the game thread,
// which alone runs them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace vk {

struct QueuedLine {
  std::string text;
  std::function<void(const std::string&)> reply; // writes one output line to the line's source
  std::function<void()> done;                    // called once the line has run (may be empty)
};

class CommandQueue {
public:
  void push(QueuedLine line);
  // Waits up to `seconds` for a line.
  std::optional<QueuedLine> pop(double seconds);
  void close_input() { std::lock_guard<std::mutex> l(m_); input_closed_ = true; cv_.notify_all(); }
  bool input_closed() const { std::lock_guard<std::mutex> l(m_); return input_closed_; }

private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<QueuedLine> lines_;
  bool input_closed_ = false;
};

} // namespace vk
