// Bed respawn positions and their world file "beds_spawns": one line
// "x y z name" per player, one decimal each, replaced whole at every save.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/serialize.h"
#include "engine/core/text.h"
#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "engine/players/player_store.h"
#include "engine/server/api.h"
#include "mods/beds/beds_table.h"

namespace vk {

namespace {

// Accepts an entry only when x, y and z are all there as finite numbers, so {x: 1, y: 2} gives
// nullopt and not a position with z = 0. Other keys are ignored.
std::optional<Vec3d> coordinates(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  Vec3d v;
  for (auto [key, field] : {std::pair{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}) {
    auto it = j.find(key);
    // The tests run in this order because it may not be dereferenced at end(), and get<double>()
    // throws on a value such as a string.
    if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>())) return std::nullopt;
    *field = it->get<double>();
  }
  return v;
}

} // namespace

// An empty result means there is no world folder, and the readers and the writer here then do
// nothing.
std::string Beds::world_file(const std::string& name) const {
  const std::string& folder = api_.world_path();
  return folder.empty() ? "" : join_path(folder, name);
}

// Takes the current position of each player lying in a bed. Players who are not in bed, or whose
// position is refused below, keep the entry they had.
void Beds::set_spawns() {
  for (const std::string& name : player) {
    PlayerPtr p = api_.players().get(name);
    if (!p) continue;
    // A bed in somebody else's protected area does not move the respawn position.
    if (api_.world().is_protected(round_to_node(p->pos()), name) || !inside_world(p->pos())) continue;
    spawn[name] = p->pos();
  }
  save_spawns();
}

// Writes the whole spawn map, so an entry missing from memory also vanishes from the file.
// Positions must therefore be loaded before the first save.
void Beds::save_spawns() {
  const std::string path = world_file(kSpawnsFile);
  if (path.empty()) return;
  std::string text;
  char line[128];
  for (const auto& [name, p] : spawn) {
    // Rounding to one decimal means a position of 12.34 comes back as 12.3 after a restart. The
    // name is appended outside the buffer, so its length cannot cut the line short.
    std::snprintf(line, sizeof line, "%.1f %.1f %.1f ", p.x, p.y, p.z);
    text += line + name + "\n";
  }
  if (!write_file_atomic(path, text)) api_.log().error("[beds] Could not write " + path + "; the old file stays");
}

// The legacy map name -> {x, y, z}; false when there is none or it does not read.
bool Beds::import_legacy_spawns() {
  const std::string path = world_file(kLegacySpawnsFile);
  if (path.empty()) return false;
  auto text = read_file(path);
  if (!text) return false;
  auto table = deserialize_table(*text);
  if (!table || !table->is_object()) {
    api_.log().error("[beds] " + path + " is not a map of player positions; it is left in place");
    return false;
  }
  std::map<std::string, Vec3d> imported;
  for (const auto& [name, value] : table->items()) {
    auto v = coordinates(value);
    if (v && inside_world(*v) && valid_player_name(name)) imported[name] = *v;
    else api_.log().warning("[beds] Skipping the legacy spawn entry of \"" + name + "\"");
  }
  // The map is replaced only after every entry has been looked at, and it is saved before the
  // legacy file is renamed. If the server stops between the two steps, the legacy file is still
  // there to import again.
  spawn = std::move(imported);
  save_spawns();
  if (!rename_file(path, path + ".backup")) api_.log().error("[beds] Could not move " + path + " aside");
  return true;
}

void Beds::read_spawn_lines(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines are counted too, so the number in a warning matches the line in the file.
    ++number;
    if (line.empty()) continue;
    auto words = split_words(line);
    std::optional<double> x, y, z;
    // With any other word count x, y and z stay unset, and the check below skips the line.
    if (words.size() == 4) {
      x = parse_double(words[0]);
      y = parse_double(words[1]);
      z = parse_double(words[2]);
    }
    std::string name = words.size() == 4 ? std::string(words[3]) : "";
    if (!x || !y || !z || !valid_player_name(name)) {
      api_.log().warning("[beds] Skipping malformed line " + std::to_string(number) + " of beds_spawns");
      continue;
    }
    const Vec3d at{*x, *y, *z};
    if (!inside_world(at)) {
      api_.log().warning("[beds] Skipping line " + std::to_string(number) + " of beds_spawns: " + pos_to_string(at) +
                         " lies outside the world; " + name + " respawns at the spawn");
      continue;
    }
    // When a name occurs twice, the later line wins.
    spawn[name] = at;
  }
}

// A completed import has already filled the map, so beds_spawns is read only when there was no
// usable legacy file.
void Beds::read_spawns() {
  if (import_legacy_spawns()) return;
  const std::string path = world_file(kSpawnsFile);
  if (path.empty()) return;
  if (auto text = read_file(path)) read_spawn_lines(*text);
}

} // namespace vk
