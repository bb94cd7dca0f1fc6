#pragma once
// Mob arrows: light projectiles that creatures shoot. A shooter sets the
// arrow's `switch` to 1 and its `owner_id` to its own identity text; an
// arrow without them (one loaded again) removes itself at its first step.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace vk {

class Entity;
class Mobs;
class ObjectRef;

struct ArrowDefinition {
  std::string visual;
  Vec3d visual_size{1, 1, 1};
  std::vector<std::string> textures;
  double velocity = 1;       // flight speed used by shooters
  bool drop = false;         // drop an item named like the arrow where it hits a node
  std::string owner_id;      // initial owner identity text
  std::optional<double> rotate;
  int tail = 0;              // 1: one particle a step
  std::string tail_texture;
  double tail_size = 5, expire = 0.25;
  int glow = 0;
  std::function<void(Entity& arrow, ObjectRef& player)> hit_player;
  std::function<void(Entity& arrow, ObjectRef& mob)> hit_mob;
  std::function<void(Entity& arrow, const Pos& pos, const std::string& node)> hit_node;
  std::function<void(Entity& arrow, const std::string& staticdata, double dtime_s)> on_activate;
  // Replaces the default step.
  std::function<void(Entity& arrow, double dtime)> on_step;
};

// Registers the arrow entity type; nothing for an empty name.
void register_arrow(Mobs& mobs, const std::string& name, ArrowDefinition def);
// The default step: the life limits, the tail, then node and object hits.
void arrow_step(Mobs& mobs, Entity& arrow, const ArrowDefinition& def);

} // namespace vk
