#pragma once
// The looped crackle each player hears near flames: every 3 s one "fire_fire"
// loop per player, for that player only, at the flames within 8 nodes (the one
// flame, or the centre of the box holding them), louder the more there are.
// Both flame families use one each, with their own flame nodes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/map/node_set.h"

namespace vk {

class Api;
class ObjectRef;

class FlameAmbience {
public:
  static constexpr double kCycle = 3.0;
  static constexpr int kRadius = 8;

  FlameAmbience(Api& api, std::vector<std::string> flame_nodes);
  // Registers the step and leave callbacks that drive the ambience.
  void install();
  void step(double dtime);
  void update_player_sound(ObjectRef& player);
  void forget(const std::string& player);
  // The handle of the player's playing loop, 0 when none.
  int64_t handle_of(const std::string& player) const;

private:
  Api& api_;
  NodeSet flames_;
  std::map<std::string, int64_t> handles_;
  double elapsed_ = 0;
};

} // namespace vk
