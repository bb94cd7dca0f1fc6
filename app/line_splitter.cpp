/*
 * Bytes collect in one buffer, and next_line cuts it at newlines by moving start_ forward.
 * Consumed text is erased only when no newline is left, which saves shifting the buffer for each
 * line.
 */
#include "app/line_splitter.h"

namespace vk {

namespace {
SplitLine finished(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.size() > kMaxConsoleLineBytes) return {"", true};
  return {std::move(text), false};
}
} // namespace

std::optional<SplitLine> LineSplitter::next_line() {
  for (;;) {
    size_t nl = buffer_.find('\n', start_);
    if (nl == std::string::npos) {
      buffer_.erase(0, start_);
      start_ = 0;
      if (skipping_) buffer_.clear();
      if (skipping_ || buffer_.size() <= kMaxConsoleLineBytes) return std::nullopt;
      // Over the limit with no newline yet: the text is dropped now, and skipping_ discards the
      // rest as it arrives.
      buffer_.clear();
      skipping_ = true;
      return SplitLine{"", true};
    }
    std::string text = buffer_.substr(start_, nl - start_);
    start_ = nl + 1;
    // This newline ends a line already reported as too long, so its tail is not returned.
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    return finished(std::move(text));
  }
}

std::optional<SplitLine> LineSplitter::rest() {
  if (auto line = next_line()) return line;
  if (skipping_ || buffer_.empty()) return std::nullopt;
  std::string text = buffer_.substr(start_);
  buffer_.clear();
  start_ = 0;
  return finished(std::move(text));
}

} // namespace vk
