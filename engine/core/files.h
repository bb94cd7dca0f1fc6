#pragma once
// Files of the world folder and module folders.
#include <optional>
#include <string>

namespace vk {

std::optional<std::string> read_file(const std::string& path);
// Writes a temporary file beside the target, syncs it and renames it over the
// target, so a crash leaves either the old or the new content, never a mix.
bool write_file_atomic(const std::string& path, const std::string& content);
// Moves a file to a new name, replacing what was there; false on failure.
bool rename_file(const std::string& from, const std::string& to);
bool file_exists(const std::string& path);
bool make_dirs(const std::string& path);
std::string join_path(const std::string& a, const std::string& b);

} // namespace vk
