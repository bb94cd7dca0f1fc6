#pragma once
// Multiplicative physics factors of a player, each under an identifier and
// an attribute ("speed", "jump" or "gravity"). The applied override of an
// attribute is the product of all its factors (1 without any). The factors
// live in the player metadata "playerphysics:physics" as JSON, so they
// outlast a leave, and are applied again when the player joins.
#include <optional>
#include <string>

#include "engine/core/serialize.h"

namespace vk {

class Log;
class Player;
class PlayerManager;

class PlayerPhysics {
public:
  static constexpr const char* kMetaKey = "playerphysics:physics";

  PlayerPhysics(PlayerManager& players, Log& log);

  // False (nothing changes) for an unknown attribute or a value that is not finite.
  bool add_factor(Player& p, const std::string& attribute, const std::string& id, double value);
  void remove_factor(Player& p, const std::string& attribute, const std::string& id);
  std::optional<double> get_factor(const Player& p, const std::string& attribute, const std::string& id) const;

private:
  // Sets the attribute's override to the product of its factors.
  void apply(Player& p, const Json& factors, const std::string& attribute);

  Log& log_;
};

} // namespace vk
