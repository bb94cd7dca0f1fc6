// Sapling growth: each successful step needs light and a rated soil and
// counts one stage in the sapling's metadata; the third turns the sapling
// (or a 2x2 square of saplings of one species) into a tree.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/server/api.h"
#include "mods/vkt_core/trees.h"
#include "mods/vkt_core/vkt_core_table.h"

namespace vk {

namespace {

constexpr int kTreeLight = 9;
constexpr int kGrowingStage = 3;
constexpr int kGrowthChance = 2;

struct SaplingSpecies {
  const char* sapling;
  const char* label;
  double interval;
  int tree_type;
  int soil_needed; // the least `soil_sapling` rating of the node below
  bool alone;      // grows without partners
  bool square;     // grows as one tree from a 2x2 square of its saplings
};

// In the order the growth rules are registered.
const SaplingSpecies kSpecies[] = {
    {"vkt_core:sapling", "Oak tree growth", 25, kOakTree, 1, true, false},
    {"vkt_core:darksapling", "Dark oak tree growth", 25, kDarkOakTree, 2, false, true},
    {"vkt_core:junglesapling", "Jungle tree growth", 25, kJungleTree, 1, true, true},
    {"vkt_core:sprucesapling", "Spruce tree growth", 25, kSpruceTree, 1, true, true},
    {"vkt_core:birchsapling", "Birch tree growth", 25, kBirchTree, 1, true, false},
    {"vkt_core:acaciasapling", "Acacia tree growth", 20, kAcaciaTree, 2, true, false},
};

// The 2x2 squares a sapling may complete, tried in this order: the other
// three cells and the tree anchor (lowest x, highest z), relative to it.
struct Square {
  Pos others[3];
  Pos anchor;
};
const Square kSquares[] = {
    {{{1, 0, 0}, {0, 0, -1}, {1, 0, -1}}, {0, 0, 0}},
    {{{0, 0, -1}, {-1, 0, -1}, {-1, 0, 0}}, {-1, 0, 0}},
    {{{-1, 0, 0}, {-1, 0, 1}, {0, 0, 1}}, {-1, 0, 1}},
    {{{1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 0, 1}},
};

using GrowthStep = std::function<void(const Pos&)>;

// The growth step of one species.
GrowthStep sapling_grow_action(VktCore& core, int tree_type, int soil_needed, bool alone, bool square,
                               std::string sapling) {
  return [&core, tree_type, soil_needed, alone, square, sapling = std::move(sapling)](const Pos& pos) {
    World& world = core.api().world();
    const std::optional<int> light = world.get_light(pos);
    const int soil = world.def_at(pos - Pos{0, 1, 0}).group("soil_sapling");
    if (!light || *light < kTreeLight || soil < soil_needed) return;

    const NodeMeta* meta = world.find_meta(pos);
    // A stage from a damaged world below 0 counts as 0.
    const int64_t stage = std::max<int64_t>(meta ? meta->get_int("stage") : 0, 0) + 1;
    if (stage < kGrowingStage) {
      if (NodeMeta* m = world.meta_for_write(pos)) m->set_int("stage", stage);
      return;
    }
    if (square) {
      for (const Square& s : kSquares) {
        const bool complete = std::all_of(std::begin(s.others), std::end(s.others),
                                          [&](const Pos& d) { return world.get_node(pos + d).name == sapling; });
        if (!complete) continue;
        world.remove_node(pos);
        for (const Pos& d : s.others) world.remove_node(pos + d);
        core.generate_tree(pos + s.anchor, tree_type, true);
        return;
      }
    }
    if (alone) {
      world.remove_node(pos);
      core.generate_tree(pos, tree_type, false);
    }
    // A dark oak sapling without its square waits at its stored stage and
    // tries again at its next successful step.
  };
}

} // namespace

void install_sapling_growth(VktCore& core) {
  std::unordered_map<std::string, GrowthStep> steps;
  for (const SaplingSpecies& s : kSpecies) {
    GrowthStep step = sapling_grow_action(core, s.tree_type, s.soil_needed, s.alone, s.square, s.sapling);
    steps.emplace(s.sapling, step);
    PeriodicRule rule;
    rule.label = s.label;
    rule.nodenames = {s.sapling};
    rule.neighbors = {"group:soil_sapling"};
    rule.interval = s.interval;
    rule.chance = kGrowthChance;
    rule.catch_up = true;
    rule.action = [step](const Pos& p, const Node&) { step(p); };
    core.api().world().register_abm(std::move(rule));
  }
  core.grow_sapling = [steps = std::move(steps)](const Pos& pos, const Node& node) {
    auto it = steps.find(node.name);
    if (it == steps.end()) return false;
    it->second(pos);
    return true;
  };
}

} // namespace vk
