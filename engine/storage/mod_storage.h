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
  // removed), kept until a write of them is committed.
  using Changes = std::map<std::string, std::optional<std::string>>;
  const Changes& changes() const { return changed_; }
  // Drops the changes that a committed write stored as they are now.
  void committed(const Changes& written);
  // Moves at every change.
  uint64_t edits() const { return edits_; }

private:
  std::map<std::string, std::string> values_;
  Changes changed_;
  uint64_t edits_ = 0;
};

} // namespace vk
