#pragma once
// The world file "homes" of older worlds: one line per player, "x y z name".
#include <map>
#include <string>

#include "engine/core/vec.h"

namespace vk {

// The well-formed lines: three blank-separated numbers, one blank or tab, a
// valid player name and a line break. A last line without a line break, and
// every other line, is skipped.
std::map<std::string, Vec3d> parse_homes(const std::string& text);
// One "%.1f %.1f %.1f %s\n" line per entry.
std::string format_homes(const std::map<std::string, Vec3d>& homes);

} // namespace vk
