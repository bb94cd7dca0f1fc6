/*
 * push appends a line under the mutex and wakes one waiter; pop takes the oldest, waiting at most
 * the given time and returning early once input is closed.
 */
#include "app/command_queue.h"

#include <chrono>

namespace vk {

void CommandQueue::push(QueuedLine line) {
  {
    std::lock_guard<std::mutex> l(m_);
    lines_.push_back(std::move(line));
  }
  cv_.notify_one();
}

std::optional<QueuedLine> CommandQueue::pop(double seconds) {
  std::unique_lock<std::mutex> l(m_);
  // With zero there is no wait: pop(0) takes only what is already queued.
  if (seconds > 0)
    cv_.wait_for(l, std::chrono::duration<double>(seconds), [&] { return !lines_.empty() || input_closed_; });
  if (lines_.empty()) return std::nullopt;
  QueuedLine out = std::move(lines_.front());
  lines_.pop_front();
  return out;
}

} // namespace vk
