/*
 * Holds the registry of privileges and converts privilege sets to and from comma-separated text.
 * The constructor fills the registry from a fixed table, and later registrations go into the same
 * map, so built-in entries can be replaced like others. Lookups, name lists and the single-player
 * set all read that map.
 */
#include "engine/players/privileges.h"

#include "engine/core/text.h"

namespace vk {

namespace {
struct BuiltinPrivilege {
  const char* name;
  const char* description;
  bool give_to_singleplayer;
};

const BuiltinPrivilege builtin_privileges[] = {
    {"interact", "Can interact with things and modify the world", true},
    {"shout", "Can speak in chat", true},
    {"server", "Can do server maintenance stuff", false},
    {"give", "Can use /give", true},
    {"debug", "Can enable wireframe", false},
    {"protection_bypass", "Can bypass node protection in the world", false},
    {"maphack", "Can enable wireframe and see through walls", false},
    {"privs", "Can modify privileges", false},
    {"basic_privs", "Can modify basic privileges (interact and shout by default)", false},
    {"fly", "Can use fly mode", true},
    {"fast", "Can use fast mode", true},
    {"noclip", "Can fly through solid nodes using noclip mode", true},
    {"teleport", "Can teleport self", true},
    {"settime", "Can set the time of day using /time", true},
    {"bring", "Can teleport other players", false},
    {"kick", "Can kick players", false},
    {"ban", "Can ban and unban players", false},
};
} // namespace

PrivilegeRegistry::PrivilegeRegistry() {
  // Only two members are given, so give_to_admin keeps its default of true for each built-in
  // privilege.
  for (const auto& p : builtin_privileges) defs_[p.name] = {p.description, p.give_to_singleplayer};
}

void PrivilegeRegistry::register_privilege(const std::string& name, PrivilegeDef def) { defs_[name] = std::move(def); }

// Null for an unregistered name. The pointer leads into the map: adding other names leaves it
// valid, while registering this name again changes the record it points to.
const PrivilegeDef* PrivilegeRegistry::find(const std::string& name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : &it->second;
}

std::vector<std::string> PrivilegeRegistry::names() const {
  std::vector<std::string> out;
  // The map is ordered by key, so the names come out sorted.
  for (const auto& kv : defs_) out.push_back(kv.first);
  return out;
}

PrivilegeSet PrivilegeRegistry::singleplayer_privileges() const {
  PrivilegeSet out;
  for (const auto& [name, def] : defs_)
    if (def.give_to_singleplayer) out.insert(name);
  return out;
}

PrivilegeSet parse_privilege_list(const std::string& text) {
  PrivilegeSet out;
  // Blanks separate names just as commas do: "interact shout,,fly" gives three names, and a
  // repeated name counts once in the set.
  for (auto piece : split(text, ','))
    for (auto word : split_words(piece)) out.insert(std::string(word));
  return out;
}

std::string privilege_list_text(const PrivilegeSet& privs) {
  std::string out;
  for (const auto& p : privs) {
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

} // namespace vk
