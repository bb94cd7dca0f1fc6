/*
 * Turns settings text into a sorted map of strings and reads it back as typed values. Parsing goes
 * line by line and shares its key and value rules with single assignments. Values stay text until
 * a typed getter converts them, so a bad number is noticed when it is read, and again at each
 * later read, not at loading.
 */
#include "engine/core/settings.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace vk {

// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c". The value may be empty; the
// key may not, nor may it hold a space, tab or '#'.
std::optional<std::pair<std::string, std::string>> parse_setting_assignment(const std::string& text) {
  auto eq = text.find('=');
  if (eq == std::string::npos) return std::nullopt;
  std::string key(trim(std::string_view(text).substr(0, eq)));
  std::string value(trim(std::string_view(text).substr(eq + 1)));
  if (key.empty() || key.find_first_of(" \t#") != std::string::npos) return std::nullopt;
  return std::make_pair(key, value);
}

// Accepted lines go through set(): a repeated key keeps its last value, and keys the text does not
// name keep theirs.
void Settings::parse(const std::string& text, const std::string& source) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string_view t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    auto kv = parse_setting_assignment(std::string(t));
    if (!kv) {
      if (log_) log_->warning("Settings: " + source + ":" + std::to_string(number) + ": ignoring malformed line");
      continue;
    }
    set(kv->first, kv->second);
  }
}

bool Settings::load_file(const std::string& path) {
  auto text = read_file(path);
  if (!text) return false;
  parse(*text, path);
  return true;
}

std::string Settings::serialize() const {
  std::string out;
  for (const auto& [k, v] : values_) out += k + " = " + v + "\n";
  return out;
}

bool Settings::write_file(const std::string& path) const { return write_file_atomic(path, serialize()); }

std::optional<std::string> Settings::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Settings::get_string(const std::string& key, const std::string& def) const {
  auto v = get(key);
  return v ? *v : def;
}

void Settings::warn_invalid(const std::string& key, const std::string& value, const std::string& def) const {
  if (log_) log_->warning("Settings: invalid value \"" + value + "\" for " + key + ", using " + def);
}

bool Settings::get_bool(const std::string& key, bool def) const {
  auto v = get(key);
  if (!v) return def;
  if (auto b = parse_bool(*v)) return *b;
  warn_invalid(key, *v, def ? "true" : "false");
  return def;
}

int64_t Settings::get_int(const std::string& key, int64_t def) const {
  auto v = get(key);
  if (!v) return def;
  if (auto n = parse_int(*v)) return *n;
  // Only a value that is present but unreadable warns; a missing key gives the default silently.
  warn_invalid(key, *v, std::to_string(def));
  return def;
}

double Settings::get_double(const std::string& key, double def) const {
  auto v = get(key);
  if (!v) return def;
  if (auto d = parse_double(*v)) return *d;
  warn_invalid(key, *v, format_real(def));
  return def;
}

std::vector<std::string> Settings::keys() const {
  std::vector<std::string> out;
  for (const auto& kv : values_) out.push_back(kv.first);
  return out;
}

} // namespace vk

namespace vk {

int64_t read_world_seed(const Settings& settings) {
  std::string seed = settings.get_string("seed", "0");
  if (auto v = parse_int(seed)) return *v;
  uint64_t unsigned_seed = 0;
  // Numbers above the signed range are read here: 18446744073709551615 keeps its 64 bits and is
  // returned as -1.
  auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), unsigned_seed);
  if (ec == std::errc() && end == seed.data() + seed.size()) return int64_t(unsigned_seed);
  // Other text is hashed byte by byte, modulo 2^64. Changing either constant would give worlds
  // with a text seed a different number.
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : seed) h = (h ^ c) * 1099511628211ULL;
  return int64_t(h);
}

} // namespace vk
