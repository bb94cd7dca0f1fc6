// The whole draw sequence of bone meal on a grass field replays from the
// setting fixed_random_seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_dye/vkt_dye_table.h"

using namespace vk;

namespace {

// The nodes a run of bone meal grows over a 7 by 7 grass field, from the
// generator the setting seeds.
std::vector<std::string> grown_field(const std::string& seed) {
  EngineOptions options;
  options.log_to_stderr = false;
  options.mods_dir = VOXELKIT_MODS_DIR;
  options.overrides = {{"mg_name", "singlenode"}, {"fixed_random_seed", seed}};
  Engine engine(options);
  engine.start(select_modules({"vkt_init", "vkt_worlds", "vkt_sounds", "default", "doc", "vkt_util", "vkt_core",
                               "vkt_flowers", "vkt_farming", "vkt_cocoas", "vkt_dye"}),
               load_order_rules());
  World& world = engine.api().world();
  world.emerge_area({-16, -16, -16}, {15, 15, 15});
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z)
      world.set_node({x, 0, z}, Node{x < 0 ? "vkt_core:dirt_with_dry_grass" : "vkt_core:dirt_with_grass"});
  VktDye* dye = engine.api().modules().table<VktDye>("vkt_dye");
  for (int x = -1; x <= 1; ++x) dye->apply_bone_meal(PointedThing::node({x, 0, 0}, {x, 1, 0}));
  std::vector<std::string> out;
  for (int x = -3; x <= 3; ++x)
    for (int z = -3; z <= 3; ++z) {
      const Node n = world.get_node({x, 1, z});
      out.push_back(n.name + "/" + std::to_string(n.param2));
    }
  return out;
}

TEST(BoneMealReplay, TheSameFixedSeedGrowsTheSameField) {
  const std::vector<std::string> first = grown_field("42");
  EXPECT_EQ(grown_field("42"), first);
  EXPECT_NE(grown_field("43"), first);
  EXPECT_NE(std::count(first.begin(), first.end(), "air/0"), long(first.size()));
}

} // namespace
