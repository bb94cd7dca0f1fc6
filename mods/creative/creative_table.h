#pragma once
// The global table "creative": the creative-mode question every module asks
// where creative play differs, and the page functions of the creative pages.
// Callers look the table up by name and treat its absence as "not creative".
#include <functional>
#include <string>

namespace vk {

class Player;

// The registered items a creative page lists.
enum class CreativeItems { all, nodes, tools, craftitems };

// A player's place on the creative pages.
struct CreativePageRecord {
  int size = 0;       // items in the player's list
  std::string filter; // lowercased search text
  int start_i = 0;    // first index shown
};

struct CreativeTable {
  // True when the world plays creative (the setting read when the module
  // loaded) or the named player holds the privilege "creative".
  std::function<bool(const std::string& player_name)> is_enabled_for;
  // Takes nothing and does nothing: callers written for a page framework
  // that is switched off here.
  void set_creative_formspec() const {}

  // The creative pages of the page framework, bound when the module loads
  // (creative_pages.h). The framework is switched off, so nothing shows them.
  std::string formspec_add; // appended to every creative page
  std::function<void(const std::string& name, const std::string& title, CreativeItems items)> register_tab;
  std::function<CreativePageRecord&(Player& player)> init_creative_inventory;
  std::function<void(const std::string& player_name, CreativeItems items)> update_creative_inventory;
};

// The answer for callers outside the module: false when the module is absent.
class Modules;
bool creative_enabled_for(const Modules& modules, const std::string& player_name);

} // namespace vk
