#pragma once
// Cuts a byte stream into console lines, with one limit on a line's length
// for every source (standard input and connections alike).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

constexpr size_t kMaxConsoleLineBytes = 1 << 20;

struct SplitLine {
  std::string text; // without its end ("\n" or "\r\n")
  bool too_long = false; // the line passed the limit; its text is dropped
};

class LineSplitter {
public:
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next complete line. A line past the limit is reported once, as soon
  // as the limit is passed, and the rest of it is dropped as it comes.
  std::optional<SplitLine> next_line();
  // What is left at the end of the stream, as a last line.
  std::optional<SplitLine> rest();
  bool empty() const { return start_ == buffer_.size(); }
  bool has_line() const { return buffer_.find('\n', start_) != std::string::npos; }

private:
  std::string buffer_;
  size_t start_ = 0; // where the unread text begins
  bool skipping_ = false;
};

} // namespace vk
