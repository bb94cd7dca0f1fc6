// The tree dispatch: which generator makes a tree of each type, grown alone
// or from a 2x2 square, and the loading of the growth functions and rules.
#include "mods/vkt_core/trees.h"

#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/vkt_core_files.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

void install_tree_generators(VktCore& core, bool v6) {
  Api& api = core.api();
  core.generate_v6_oak_tree = [&api](const Pos& p) { build_v6_oak_tree(api, p); };
  core.generate_v6_spruce_tree = [&api](const Pos& p) { build_v6_spruce_tree(api, p); };
  core.generate_v6_jungle_tree = [&api](const Pos& p) { build_v6_jungle_tree(api, p); };
  install_schematic_trees(core);
  // Each generator is looked up at the call, so a replaced one is obeyed.
  core.generate_tree = [&core, v6](const Pos& pos, int tree_type, bool two_by_two) {
    if (!core.api().world().get_light(pos)) return; // not loaded
    switch (tree_type) {
      case kOakTree: return v6 ? core.generate_v6_oak_tree(pos) : core.generate_oak_tree(pos);
      case kDarkOakTree:
        if (two_by_two) core.generate_dark_oak_tree(pos);
        return;
      case kSpruceTree:
        if (two_by_two) return core.generate_huge_spruce_tree(pos);
        return v6 ? core.generate_v6_spruce_tree(pos) : core.generate_spruce_tree(pos);
      case kAcaciaTree: return core.generate_acacia_tree(pos);
      case kJungleTree:
        if (two_by_two) return core.generate_huge_jungle_tree(pos);
        return v6 ? core.generate_v6_jungle_tree(pos) : core.generate_jungle_tree(pos);
      case kBirchTree: return core.generate_birch_tree(pos);
      default: return;
    }
  };
}

void load_vkt_core_trees(VktCore& core) {
  // The generator kind is read once: it decides for the life of the server.
  const bool v6 = core.api().settings().get_string("mg_name", "") == "v6";
  install_tree_generators(core, v6);
  install_sapling_growth(core);
}

} // namespace vk
