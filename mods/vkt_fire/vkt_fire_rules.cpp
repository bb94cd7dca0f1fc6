// The periodic rules of the extended fire: put out by neighbours that quench
// it always; with fire on, burning flammable nodes into fire; with fire off,
// clearing ordinary fire and letting lava light fires.
#include <memory>

#include "engine/content/fire_hooks.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/fire/fire_sound.h"
#include "mods/vkt_fire/vkt_fire_table.h"

namespace vk {

void register_vkt_fire_rules(VktFire& fire) {
  Api& api = fire.api;
  World& world = api.world();
  // With chance 1, all matching fires go out on the same pass, eternal ones included. This rule is
  // registered before the enable_fire branch, so it holds in both modes.
  world.register_abm({.label = "Extinguish flame",
                      .nodenames = {kFire, kEternalFire},
                      .neighbors = {"group:puts_out_fire"},
                      .interval = 3,
                      .chance = 1,
                      .catch_up = false,
                      .action = [&api, &world](const Pos& p, const Node&) {
                        world.remove_node(p);
                        play_fire_sound(api, "fire_extinguish_flame", 0.15, to_real(p), 16);
                      }});
  if (fire.settings.enable_fire) {
    // The action outlives this function, so it shares ownership of the set instead of referring to
    // a local.
    auto flammable = std::make_shared<NodeSet>(api.items(), std::vector<std::string>{"group:flammable"});
    // Matches the whole fire group, not just this module's two nodes. Chance 18 means a given fire
    // acts on about one pass in 18.
    world.register_abm({.label = "Remove flammable nodes",
                        .nodenames = {"group:fire"},
                        .neighbors = {"group:flammable"},
                        .interval = 5,
                        .chance = 18,
                        .catch_up = false,
                        .action = [&world, flammable](const Pos& p, const Node&) {
                          auto fuel = world.find_node_near(p, 1, flammable->matcher());
                          // The search may come back empty, and there is then no position to burn.
                          if (!fuel) return;
                          // A node with its own burn operation handles its end itself, and the
                          // default below is skipped.
                          if (const BurnAwayFn* burn = world.def_at(*fuel).op<BurnAwayFn>(kBurnAwayOp)) {
                            (*burn)(*fuel);
                            return;
                          }
                          // The fuel turns into fire first; the falling check then sees the
                          // changed cell and can bring down what rested on it.
                          world.set_node(*fuel, Node{kFire});
                          world.check_for_falling(*fuel);
                        }});
    // The two rules below exist only with fire off.
    return;
  }
  // Eternal fire is not named here, so it stays even with fire off. An ordinary fire lasts about
  // three passes on average.
  world.register_abm({.label = "Remove disabled fire",
                      .nodenames = {kFire},
                      .interval = 7,
                      .chance = 3,
                      .catch_up = false,
                      .action = [&world](const Pos& p, const Node&) { world.remove_node(p); }});
  // With fire on, lava lights fires only through its own timer.
  world.register_abm({.label = "Ignite fire by lava",
                      .nodenames = {kLavaSource},
                      .interval = 7,
                      .chance = 2,
                      .catch_up = false,
                      .action = [&fire](const Pos& p, const Node&) { fire.light_above_lava(p); }});
}

} // namespace vk
