#pragma once
// Levelled logging to standard error and to the world's debug.txt. Tests
// capture lines through a memory sink.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vk {

enum class LogLevel { none = 0, error, warning, action, info, verbose };

const char* log_level_name(LogLevel level);
LogLevel parse_log_level(const std::string& name, LogLevel def);

class Log {
public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  Log();
  ~Log();
  void set_level(LogLevel level) { level_ = level; }
  LogLevel level() const { return level_; }
  void set_stderr(bool on) { to_stderr_ = on; }
  bool open_file(const std::string& path);
  // Every line at any level also reaches the sink (tests keep them all).
  void set_sink(Sink sink) { sink_ = std::move(sink); }

  void write(LogLevel level, const std::string& text);
  void error(const std::string& text) { write(LogLevel::error, text); }
  void warning(const std::string& text) { write(LogLevel::warning, text); }
  void action(const std::string& text) { write(LogLevel::action, text); }
  void info(const std::string& text) { write(LogLevel::info, text); }
  void verbose(const std::string& text) { write(LogLevel::verbose, text); }

private:
  LogLevel level_ = LogLevel::action;
  bool to_stderr_ = true;
  std::FILE* file_ = nullptr;
  Sink sink_;
};

// Keeps every line written, for tests.
struct LogCapture {
  std::vector<std::pair<LogLevel, std::string>> lines;
  bool contains(const std::string& fragment) const;
  void attach(Log& log);
};

} // namespace vk
