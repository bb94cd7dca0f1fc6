#pragma once
// Module storage: texts per module, kept in the world database. Changes are
// held in memory and written by the save rounds (and at shutdown), each round
// in one transaction with the other records, so after a crash a module's
// storage matches a finished round.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class ModStorage {
public:
  explicit ModStorage(std::map<std::string, std::string> stored = {}) : values_(std::move(stored)) {}

  bool contains(const std::string& key) const { return values_.count(key) != 0; }
  std::string get_string(const std::string& key) const; // "" when absent
  int64_t get_int(const std::string& key) const;         // 0 when absent or not a number
  // "" removes the key.
  void set_string(const std::string& key, const std::string& value);
  void set_int(const std::string& key, int64_t value) { set_string(key, std::to_string(value)); }
  std::vector<std::string> keys() const;

  // The keys changed since the last write, with their new value (nullopt:
  // removed). Cleared once a write has been committed.
  const std::map<std::string, std::optional<std::string>>& changes() const { return changed_; }
  void clear_changes() { changed_.clear(); }

private:
  std::map<std::string, std::string> values_;
  std::map<std::string, std::optional<std::string>> changed_;
};

} // namespace vk
