// The module's liquid, growth and soil rules with their dig and place
// callbacks, in the order the world runs them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_core/world_rules.h"

namespace vk {

// Fills the world's rule list from one local table and then hooks digging and placing. The
// closures made here keep a reference to `core` and run long after this function has returned, so
// the table must outlive the world's rules and callbacks. The generator is held by shared pointer
// for the same reason: the spread rule owns a share, and copies of that closure go on drawing from
// one sequence.
void load_vkt_core_world_rules(VktCore& core) {
  Api& api = core.api();
  // One sequence from the world seed serves every spread; it starts afresh at each start.
  auto randomizer = std::make_shared<PseudoRandom>(read_world_seed(api.settings()));
  using Action = std::function<void(const Pos&, const Node&)>;
  // Adapts a function that needs only the position to the two-argument action type. The inner
  // closure copies the function pointer, since `fn` is gone once `at` returns.
  auto at = [&core](void (*fn)(VktCore&, const Pos&)) {
    return [&core, fn](const Pos& p, const Node&) { fn(core, p); };
  };
  // The rows below are filled by position, so a field added or moved here must be moved in each
  // row too.
  struct RuleRow {
    const char* label;
    std::vector<std::string> nodes, neighbours;
    double interval;
    int chance;
    bool catch_up;
    Action action;
  };
  // Only the two grass and mycelium rows turn `catch_up` off. An empty neighbour list, as in the
  // darkness row, names no neighbour condition, so `grass_die_back` gets just the position to
  // judge by.
  const RuleRow rules[] = {
      {"Lava cooling", {"group:lava"}, {"group:water"}, 1, 1, true,
       [&core](const Pos& p, const Node& n) { cool_lava(core, p, n); }},
      {"Wash away dig_by_water nodes by water flow", {"group:dig_by_water"}, {"group:water"}, 1, 1, true,
       at(wash_away)},
      {"Destroy destroy_by_lava_flow nodes by lava flow", {"group:destroy_by_lava_flow"}, {"group:lava"}, 1, 1,
       true, at(destroy_by_lava_flow)},
      {"Cactus growth", {"vkt_core:cactus"}, {"group:sand"}, 25, 10, true,
       [&core](const Pos& p, const Node& n) { core.grow_cactus(p, n); }},
      {"Sugar canes growth", {"vkt_core:reeds"}, {"group:soil_sugarcane"}, 25, 10, true,
       [&core](const Pos& p, const Node& n) { core.grow_reeds(p, n); }},
      {"Grass Block and Mycelium spread", {"vkt_core:dirt"},
       {"air", "group:grass_block_no_snow", "vkt_core:mycelium"}, 30, 20, false,
       [&core, randomizer](const Pos& p, const Node&) { spread_grass(core, *randomizer, p); }},
      {"Grass Block / Mycelium in darkness", {"group:spreading_dirt_type"}, {}, 8, 50, false, at(grass_die_back)},
      {"Turn Grass Path below solid block into Dirt", {"vkt_core:grass_path"}, {"group:solid"}, 8, 50, true,
       at(grass_path_to_dirt)},
  };
  World& world = api.world();
  // Registration follows the array, so moving a row changes the order of the rules.
  for (const RuleRow& r : rules)
    world.register_abm({.label = r.label,
                        .nodenames = r.nodes,
                        .neighbors = r.neighbours,
                        .interval = r.interval,
                        .chance = r.chance,
                        .catch_up = r.catch_up,
                        .action = r.action});

  Actions& actions = api.actions();
  // Nothing is filtered here: the call is made for whatever node was dug, and `drop_cane_column`
  // has to find out from the position whether cane stood on it.
  actions.register_on_dignode([&core](Pos pos, const Node&, ObjectRef*) { drop_cane_column(core, pos); });
  actions.register_on_placenode(
      [&core](Pos pos, const Node& placed, ObjectRef*, const Node&, const ItemStack&, const PointedThing&) {
        dirtify_below_placed(core, pos, placed);
        // The answer is the same whether or not the node below was turned to dirt.
        return false;
      });
}

} // namespace vk
