#pragma once
// Settings: "key = value" lines with "#" comments. Reads are typed and take an
// explicit default; an invalid value falls back to the default with a warning.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class Log;

class Settings {
public:
  explicit Settings(Log* log = nullptr) : log_(log) {}
  void set_log(Log* log) { log_ = log; }

  // Parses text of "key = value" lines; malformed lines are reported and skipped.
  void parse(const std::string& text, const std::string& source);
  bool load_file(const std::string& path); // false when the file cannot be read
  std::string serialize() const;
  // Writes every key to the file, replacing it atomically.
  bool write_file(const std::string& path) const;

  bool has(const std::string& key) const { return values_.count(key) != 0; }
  std::optional<std::string> get(const std::string& key) const;
  std::string get_string(const std::string& key, const std::string& def) const;
  bool get_bool(const std::string& key, bool def) const;
  int64_t get_int(const std::string& key, int64_t def) const;
  double get_double(const std::string& key, double def) const;
  void set(const std::string& key, const std::string& value) {
    values_[key] = value;
    ++changes_;
  }
  void set_bool(const std::string& key, bool v) { set(key, v ? "true" : "false"); }
  void remove(const std::string& key) {
    values_.erase(key);
    ++changes_;
  }
  std::vector<std::string> keys() const;
  // Moves whenever a value is set or removed: a value read stays valid while it is the same.
  uint64_t changes() const { return changes_; }

private:
  void warn_invalid(const std::string& key, const std::string& value, const std::string& def) const;
  Log* log_;
  std::map<std::string, std::string> values_;
  uint64_t changes_ = 0;
};

// The world's `seed`: a signed or unsigned 64-bit number (new worlds store an
// unsigned one); a text that is not a number still gives a fixed seed.
int64_t read_world_seed(const Settings& settings);

// Key and value of a "key=value" override (as given to --set); nullopt when malformed.
std::optional<std::pair<std::string, std::string>> parse_setting_assignment(const std::string& text);

} // namespace vk
