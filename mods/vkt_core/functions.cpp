// The world rules of this module's blocks: leaf decay, vine growth and decay,
// melting of top snow and ice by light, and the leaf-decay search allowance.
#include "mods/vkt_core/vkt_core_files.h"

#include "engine/map/world.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

void load_vkt_core_functions(VktCore& core) {
  Api& api = core.api();
  World& world = api.world();
  auto action = [&core](void (VktCore::*fn)(const Pos&, const Node&)) {
    return [&core, fn](const Pos& p, const Node& n) { (core.*fn)(p, n); };
  };
  struct RuleRow {
    const char* label;
    std::vector<std::string> nodes, neighbours;
    double interval;
    int chance;
    void (VktCore::*fn)(const Pos&, const Node&);
  };
  const RuleRow rules[] = {
      {"Vines growth", {"vkt_core:vine"}, {}, 47, 4, &VktCore::vines_growth},
      {"Leaf decay", {"group:leafdecay"}, {"air", "group:liquid"}, 2, 5, &VktCore::leafdecay},
      {"Vines decay", {"vkt_core:vine"}, {"air"}, 4, 8, &VktCore::vines_decay},
      {"Top snow and ice melting", {"vkt_core:snow", "vkt_core:ice"}, {}, 16, 8, &VktCore::melt},
  };
  // The sapling growth rules come before those of leaves and vines.
  load_vkt_core_trees(core);
  for (const RuleRow& r : rules) {
    PeriodicRule rule;
    rule.label = r.label;
    rule.nodenames = r.nodes;
    rule.neighbors = r.neighbours;
    rule.interval = r.interval;
    rule.chance = r.chance;
    rule.catch_up = true;
    rule.action = action(r.fn);
    world.register_abm(std::move(rule));
  }
  api.server().register_step([&core](double dtime) { core.leafdecay_step(dtime); });
}

} // namespace vk
