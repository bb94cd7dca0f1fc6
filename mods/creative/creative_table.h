#pragma once
// The global table "creative": the creative-mode question every module asks
// where creative play differs. Callers look the table up by name and treat
// its absence as "not creative".
#include <functional>
#include <string>

namespace vk {

struct CreativeTable {
  // True when the world plays creative (the setting read when the module
  // loaded) or the named player holds the privilege "creative".
  std::function<bool(const std::string& player_name)> is_enabled_for;
  // Takes nothing and does nothing: callers written for a page framework
  // that is switched off here.
  void set_creative_formspec() const {}
};

// The answer for callers outside the module: false when the module is absent.
class Modules;
bool creative_enabled_for(const Modules& modules, const std::string& player_name);

} // namespace vk
