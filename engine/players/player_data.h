#pragma once
// The stored form of a player: position, look, hit points, breath,
// inventory lists (item strings), metadata, attributes and privileges, as
// JSON read through the data-only reader.
#include <map>
#include <optional>
#include <string>

#include "engine/content/inventory.h"
#include "engine/core/vec.h"
#include "engine/players/privileges.h"

namespace vk {

class Player;

struct PlayerData {
  Vec3d pos;
  double yaw = 0, pitch = 0;
  int hp = 20, breath = 11;
  Inventory inventory;
  std::map<std::string, std::string> meta, attributes;
  PrivilegeSet privileges;
};

PlayerData player_data_of(const Player& p);
// Applies the record to a player that has just been created.
void apply_player_data(Player& p, const PlayerData& d);

std::string player_data_to_text(const PlayerData& d);
// nullopt with `error` set when the text is not a well-formed record; every
// field is checked before anything is used.
std::optional<PlayerData> player_data_from_text(const std::string& text, std::string* error);

} // namespace vk
