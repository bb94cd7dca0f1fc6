/*
 * Keeps the current values in one map and the changes still to be written in another, with
 * set_string() updating both. Setting an equal value or removing an absent key leaves both maps
 * and the edit count alone.
 */
#include "engine/storage/mod_storage.h"

#include "engine/core/text.h"

namespace vk {

std::string ModStorage::get_string(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? "" : it->second;
}

int64_t ModStorage::get_int(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (auto n = parse_int(it->second)) return *n;
  // Texts such as "3.7" read as their whole part, as node metadata does.
  if (auto d = parse_double(it->second)) return int64_t(*d);
  return 0;
}

void ModStorage::set_string(const std::string& key, const std::string& value) {
  if (value.empty()) {
    if (values_.erase(key)) {
      changed_[key] = std::nullopt;
      ++edits_;
    }
    return;
  }
  auto [it, added] = values_.try_emplace(key, value);
  if (!added) {
    if (it->second == value) return;
    it->second = value;
  }
  changed_[key] = value;
  ++edits_;
}

// A key set again while its write was under way stays pending: if "a" was written but the value is
// now "b", the entry remains for the next round.
void ModStorage::committed(const Changes& written) {
  for (const auto& [key, value] : written)
    if (auto it = changed_.find(key); it != changed_.end() && it->second == value) changed_.erase(it);
}

std::vector<std::string> ModStorage::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

} // namespace vk
