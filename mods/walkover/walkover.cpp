#include "mods/walkover/walkover.h"

#include <cmath>
#include <memory>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"

namespace vk {

namespace {

constexpr double kInterval = 0.3;

// The cell under the feet: y raised to the next whole number, then lowered
// by one, so feet resting on a node's top (k + 0.5) and up to half a node
// above it find that node.
Pos cell_under(const Vec3d& feet) { return round_to_node({feet.x, std::ceil(feet.y) - 1, feet.z}); }

void walk_over(Api& api) {
  World& world = api.world();
  // A copy: an operation may hurt a player, whose death may change the list.
  const std::vector<PlayerPtr> players = api.players().connected();
  for (const PlayerPtr& p : players) {
    if (!inside_world(p->pos())) continue; // no node lies under feet beyond the world
    const Pos cell = cell_under(p->pos());
    const Node node = world.get_node(cell);
    const ItemDef& def = world.def_at(cell);
    if (def.on_walk_over) def.on_walk_over(cell, node, p.get());
  }
}

} // namespace

void load_walkover(Api& api) {
  // One counter for every player; the time past the interval is dropped, so
  // runs are at least 0.3 s apart and keep to the step rhythm.
  auto counter = std::make_shared<double>(0);
  api.server().register_step([&api, counter](double dtime) {
    *counter += dtime;
    if (*counter < kInterval) return;
    walk_over(api);
    *counter = 0;
  });
}

} // namespace vk
