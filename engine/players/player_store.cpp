/*
 * Checks player names and keeps player records in two in-memory maps, one for current records and
 * one for those set aside.
 */
#include "engine/players/player_store.h"

namespace vk {

bool valid_player_name(const std::string& name) {
  if (name.empty() || name.size() > 20) return false;
  for (char c : name) {
    // Compares single bytes, so a letter outside ASCII is refused.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> MemoryPlayerStore::load(const std::string& name) {
  auto it = records_.find(name);
  if (it == records_.end()) return std::nullopt;
  return it->second;
}

bool MemoryPlayerStore::save(const std::string& name, const std::string& text) {
  records_[name] = text;
  return true;
}

void MemoryPlayerStore::keep_aside(const std::string& name, const std::string& text) {
  aside_[name] = text;
  // Once erased, the next load finds no record for the name.
  records_.erase(name);
}

} // namespace vk
