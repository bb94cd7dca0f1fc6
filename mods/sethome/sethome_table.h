#pragma once
// The global table "sethome". A home lives in the player attribute
// "sethome:home"; the homes of older worlds, kept in the world file "homes",
// are still read for players who have not set one since.
#include <map>
#include <optional>
#include <string>

#include "engine/core/vec.h"

namespace vk {

class Api;

class SethomeTable {
public:
  // `legacy_path` is the world's "homes" file ("" for a world kept in memory).
  SethomeTable(Api& api, std::string legacy_path);

  // False when the player is not online or no position is given.
  bool set(const std::string& name, std::optional<Vec3d> pos);
  // The home of an online player; nothing for a player without one or not online.
  std::optional<Vec3d> get(const std::string& name) const;
  // True when the player is online, has a home and was moved there.
  bool go(const std::string& name);

private:
  Api& api_;
  std::string legacy_path_;
  std::map<std::string, Vec3d> legacy_;
};

} // namespace vk
