/*
 * Hands each message to the sink, if one is set, before the level test, so the sink also gets what
 * the threshold drops. Messages that pass go to stderr and the open file with a local time stamp.
 * LogCapture plugs in as a sink and collects messages for searching.
 */
#include "engine/core/log.h"

#include <ctime>

#include "engine/core/text.h"

namespace vk {

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::none: return "NONE";
    case LogLevel::error: return "ERROR";
    case LogLevel::warning: return "WARNING";
    case LogLevel::action: return "ACTION";
    case LogLevel::info: return "INFO";
    case LogLevel::verbose: return "VERBOSE";
  }
  return "?";
}

LogLevel parse_log_level(const std::string& name, LogLevel def) {
  std::string l = to_lower(name);
  if (l == "none") return LogLevel::none;
  if (l == "error") return LogLevel::error;
  if (l == "warning") return LogLevel::warning;
  if (l == "action") return LogLevel::action;
  if (l == "info") return LogLevel::info;
  if (l == "verbose") return LogLevel::verbose;
  return def;
}

Log::Log() = default;
Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::open_file(const std::string& path) {
  if (file_) std::fclose(file_);
  // The earlier file is closed by now, so when this fails file_ is null and write() goes on
  // without a file.
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void Log::write(LogLevel level, const std::string& text) {
  if (sink_) sink_(level, text);
  // This needs the levels ordered from error up to verbose, the higher the less urgent.
  if (level == LogLevel::none || level > level_) return;
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  if (to_stderr_) std::fprintf(stderr, "%s: %s: %s\n", stamp, log_level_name(level), text.c_str());
  if (file_) {
    std::fprintf(file_, "%s: %s: %s\n", stamp, log_level_name(level), text.c_str());
    // Flushing after each line hands it to the system at once, so a crash of the program does not
    // lose it.
    std::fflush(file_);
  }
}

bool LogCapture::contains(const std::string& fragment) const {
  for (const auto& l : lines)
    if (l.second.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::attach(Log& log) {
  // The sink keeps a pointer to this capture, which must stay alive and in place while the log can
  // call it.
  log.set_sink([this](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
}

} // namespace vk
