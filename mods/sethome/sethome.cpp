/*
 * Keeps one home per player and offers it through the table and two chat commands. A home lives in
 * a player attribute; homes of older worlds are read once from a file and serve as a fallback.
 * Setting a home writes the attribute and takes the player's entry out of the file, so entries
 * move over one by one. Reading tries the attribute first, then the old entries.
 */
#include "mods/sethome/sethome.h"

#include <memory>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/map/map_block.h"
#include "engine/modules/modules.h"
#include "engine/players/chat.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/sethome/homes_file.h"
#include "mods/sethome/sethome_table.h"

namespace vk {

namespace {
constexpr const char* kHomeAttribute = "sethome:home";
}

// An empty path means there is no file to read, and `set` then leaves the file alone too.
SethomeTable::SethomeTable(Api& api, std::string legacy_path) : api_(api), legacy_path_(std::move(legacy_path)) {
  if (legacy_path_.empty()) return;
  // A missing file is no error: the world has no homes of older versions.
  if (auto text = read_file(legacy_path_)) legacy_ = parse_homes(*text);
}

// Needs a player the manager can find, because the home is stored on the player itself. No
// position, or one outside the world, is refused before anything changes.
bool SethomeTable::set(const std::string& name, std::optional<Vec3d> pos) {
  PlayerPtr player = api_.players().get(name);
  if (!player || !pos) return false;
  if (!inside_world(*pos)) {
    api_.log().warning("[sethome] Home of " + name + " at " + pos_to_string(*pos) + " not set: outside the world");
    return false;
  }
  // Stored before the file is touched, so a failed write below cannot lose the new home.
  player->attributes()[kHomeAttribute] = pos_to_string(*pos);
  if (legacy_path_.empty()) return true;
  // The file is rewritten whole without this player's line; when that fails
  // the old file and the entries read from it stay as they were.
  std::map<std::string, Vec3d> rest = legacy_;
  // Works on a copy, so that `legacy_` changes only once the file has been written. Erasing a name
  // without an entry is harmless.
  rest.erase(name);
  if (write_file_atomic(legacy_path_, format_homes(rest)))
    legacy_ = std::move(rest);
  else
    api_.log().error("[sethome] Could not write " + legacy_path_);
  // True even when the file could not be written: the attribute holds the home, and `get` prefers
  // it to the old entry left behind.
  return true;
}

std::optional<Vec3d> SethomeTable::get(const std::string& name) const {
  PlayerPtr player = api_.players().get(name);
  if (!player) return std::nullopt;
  // A stored home outside the world is skipped, as one that does not read.
  auto usable = [&](const Vec3d& pos, const char* where) {
    if (inside_world(pos)) return true;
    api_.log().warning("[sethome] Skipping the home of " + name + " in " + where + ": " + pos_to_string(pos) +
                       " lies outside the world");
    return false;
  };
  const auto& attributes = player->attributes();
  // An attribute that does not parse or lies outside the world does not end the search; the old
  // entry still gets its turn.
  if (auto it = attributes.find(kHomeAttribute); it != attributes.end())
    if (auto pos = parse_vec(it->second); pos && usable(*pos, kHomeAttribute)) return pos;
  if (auto it = legacy_.find(name); it != legacy_.end() && usable(it->second, "the homes file")) return it->second;
  return std::nullopt;
}

// Returns false both for an unknown player and for one without a usable home, and moves nobody in
// either case.
bool SethomeTable::go(const std::string& name) {
  PlayerPtr player = api_.players().get(name);
  std::optional<Vec3d> home = get(name);
  if (!player || !home) return false;
  player->set_pos(*home);
  return true;
}

void load_sethome(Api& api) {
  // Without a world path there is no place for the file, and the empty string switches the old
  // homes off.
  const std::string legacy = api.world_path().empty() ? std::string() : join_path(api.world_path(), "homes");
  // The commands below keep this reference, so the table must stay registered for as long as they
  // can be called.
  SethomeTable& homes = api.modules().set_table("sethome", std::make_shared<SethomeTable>(api, legacy));

  api.players().register_privilege("home", "Can use /sethome and /home", false);
  api.chat().register_chatcommand(
      "home", {.params = "",
               .description = "Teleport you to your home point",
               .privs = {"home"},
               .func = [&homes](const std::string& name, const std::string&) -> std::pair<bool, std::string> {
                 // `go` does not tell its reasons apart, so each failure gets the same hint.
                 if (homes.go(name)) return {true, "Teleported to home!"};
                 return {false, "Set a home using /sethome"};
               }});
  api.chat().register_chatcommand(
      "sethome", {.params = "",
                  .description = "Set your home point",
                  .privs = {"home"},
                  .func = [&api, &homes](const std::string& name, const std::string&) -> std::pair<bool, std::string> {
                    // The lookup here supplies the current position; `set` looks the player up
                    // again by name.
                    PlayerPtr player = api.players().get(name);
                    if (player && homes.set(name, player->pos())) return {true, "Home set!"};
                    return {false, "Player not found!"};
                  }});
}

} // namespace vk
