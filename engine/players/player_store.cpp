#include "engine/players/player_store.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/files.h"

namespace vk {

bool valid_player_name(const std::string& name) {
  if (name.empty() || name.size() > 20) return false;
  for (char c : name) {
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
  records_.erase(name);
}

std::string FolderPlayerStore::path_for(const std::string& name) const {
  // The name becomes part of a path: only validated names get here.
  if (!valid_player_name(name)) throw std::invalid_argument("invalid player name");
  return join_path(folder_, name + ".json");
}

std::optional<std::string> FolderPlayerStore::load(const std::string& name) {
  std::string path = path_for(name);
  if (!file_exists(path)) return std::nullopt;
  auto text = read_file(path);
  // An unreadable file still exists: hand back text that fails to parse so
  // the caller keeps it aside rather than overwriting it.
  return text ? *text : std::string("\x01unreadable");
}

bool FolderPlayerStore::save(const std::string& name, const std::string& text) {
  std::string path = path_for(name);
  return make_dirs(folder_) && write_file_atomic(path, text);
}

void FolderPlayerStore::keep_aside(const std::string& name, const std::string& text) {
  std::string base = path_for(name) + ".bad";
  std::string target = base;
  for (int n = 1; file_exists(target); ++n) target = base + "." + std::to_string(n);
  make_dirs(folder_);
  // Renaming keeps the stored bytes exactly as they were.
  std::error_code ec;
  std::filesystem::rename(path_for(name), target, ec);
  if (ec) write_file_atomic(target, text);
}

} // namespace vk
