// The periodic rules by which base flames spread to flammable nodes and
// consume them; registered only with fire on.
#include <memory>

#include "engine/content/fire_hooks.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/fire/fire_table.h"

namespace vk {

void register_base_fire_rules(FireTable& fire) {
  if (!fire.settings.enable_fire) return;
  Api& api = fire.api;
  World& world = api.world();
  // The actions run long after this function returns, so they share ownership of the node sets.
  auto air = std::make_shared<NodeSet>(api.items(), std::vector<std::string>{"air"});
  auto flammable = std::make_shared<NodeSet>(api.items(), std::vector<std::string>{"group:flammable"});

  // The rule runs on the fuel, not on the flame: a flame appears in an air cell within 1 node of
  // it, and fuel with no such air is not lit. With interval 7 and chance 12, a node beside an
  // igniter is picked about once in 84 s on average.
  world.register_abm({.label = "Ignite flame",
                      .nodenames = {"group:flammable"},
                      .neighbors = {"group:igniter"},
                      .interval = 7,
                      .chance = 12,
                      .catch_up = false,
                      .action = [&world, air](const Pos& p, const Node&) {
                        if (auto spot = world.find_node_near(p, 1, air->matcher()))
                          world.set_node(*spot, Node{kBasicFlame});
                      }});
  world.register_abm({.label = "Remove flammable nodes",
                      .nodenames = {kBasicFlame},
                      .neighbors = {"group:flammable"},
                      .interval = 5,
                      .chance = 18,
                      .catch_up = false,
                      .action = [&world, flammable](const Pos& p, const Node&) {
                        auto fuel = world.find_node_near(p, 1, flammable->matcher());
                        // Nothing found ends the run here, before *fuel is read.
                        if (!fuel) return;
                        // A node with its own burn-away operation handles its end itself, so the
                        // plain removal and the falling check are skipped.
                        if (const BurnAwayFn* burn = world.def_at(*fuel).op<BurnAwayFn>(kBurnAwayOp)) {
                          (*burn)(*fuel);
                          return;
                        }
                        world.remove_node(*fuel);
                        // Comes after the removal, because nodes above can fall only once the cell
                        // is empty.
                        world.check_for_falling(*fuel);
                      }});
}

} // namespace vk
