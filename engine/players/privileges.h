#pragma once
// The registered privileges: a name, a description and whether a
// single-player world or the server's administrator gets it by itself.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vk {

using PrivilegeSet = std::set<std::string>;

struct PrivilegeDef {
  std::string description;
  bool give_to_singleplayer = true;
  bool give_to_admin = true;
};

class PrivilegeRegistry {
public:
  // Starts with the engine's own privileges.
  PrivilegeRegistry();
  // Registering a name again replaces its record.
  void register_privilege(const std::string& name, PrivilegeDef def);
  bool registered(const std::string& name) const { return defs_.count(name) != 0; }
  const PrivilegeDef* find(const std::string& name) const;
  const std::map<std::string, PrivilegeDef>& all() const { return defs_; }
  std::vector<std::string> names() const;
  PrivilegeSet singleplayer_privileges() const;

private:
  std::map<std::string, PrivilegeDef> defs_;
};

// "interact, shout" -> {"interact", "shout"}; blanks and empty pieces dropped.
PrivilegeSet parse_privilege_list(const std::string& text);
// {"interact", "shout"} -> "interact, shout" (sorted).
std::string privilege_list_text(const PrivilegeSet& privs);

} // namespace vk
