/*
 * Reads and writes the homes text, one player per line. The reader splits at line breaks and hands
 * each non-empty line to a strict parser that adds an entry or leaves the map alone, so one bad
 * line does not spoil the rest.
 */
#include "mods/sethome/homes_file.h"

#include <string_view>

#include "engine/core/format.h"
#include "engine/players/player_store.h"

namespace vk {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// "x y z" with single spaces between runs of non-blank characters, then one
// blank character and the name.
void parse_line(std::string_view line, std::map<std::string, Vec3d>& out) {
  // The name is taken from the end: "1.0 2.0 3.0 bob" is cut at its last blank into "1.0 2.0 3.0"
  // and "bob".
  size_t cut = line.find_last_of(" \t\v\f");
  if (cut == std::string_view::npos) return;
  std::string name(line.substr(cut + 1));
  std::string_view position = line.substr(0, cut);
  if (!valid_player_name(name)) return;
  int runs = 0;
  for (size_t i = 0; i < position.size();) {
    if (runs > 0) {
      if (position[i] != ' ') return;
      ++i;
    }
    size_t start = i;
    while (i < position.size() && !blank(position[i])) ++i;
    // An empty run means a doubled or trailing space, or no position at all.
    if (i == start) return;
    ++runs;
  }
  if (runs != 3) return;
  // A later line for the same name replaces the earlier one.
  if (auto pos = parse_vec(position)) out[name] = *pos;
}

} // namespace

std::map<std::string, Vec3d> parse_homes(const std::string& text) {
  std::map<std::string, Vec3d> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Either character ends a line, so "\r\n" leaves an empty line between the two, which the next
    // test drops.
    if (text[i] != '\n' && text[i] != '\r') continue;
    if (i > start) parse_line(std::string_view(text).substr(start, i - start), out);
    start = i + 1;
  }
  return out;
}

// Entries come out in name order, each closed by the line break that parse_homes needs to accept
// it. Coordinates are rounded to one decimal: 1.26 is written as 1.3.
std::string format_homes(const std::map<std::string, Vec3d>& homes) {
  std::string out;
  for (const auto& [name, p] : homes)
    out += format_1f(p.x) + " " + format_1f(p.y) + " " + format_1f(p.z) + " " + name + "\n";
  return out;
}

} // namespace vk
