// Craft result of a full 3x3 grid against a table of about 500 entries of the
// kinds the game registers: tool, block and building shapes per material,
// group recipes, shapeless mixes, cooking and fuel.
#include <benchmark/benchmark.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"

namespace {

using namespace vk;

// Times a single craft lookup, both when some recipe fits and when none does. One table of items
// and recipes is built on first use and shared by the benchmarks. Each of them fills a nine-slot
// grid and hands it to run with the outcome it expects; run checks that outcome once, then times
// the same lookup repeatedly.
struct CraftTable {
  ItemRegistry items;
  // Must stay declared after items: members are built in declaration order, and this one is
  // constructed from the registry.
  CraftRegistry crafts{items};

  CraftTable() {
    auto reg = [&](const std::string& name, Groups groups) {
      ItemDef d;
      d.name = name;
      d.groups = std::move(groups);
      items.register_node(d);
    };
    reg("m:stick", {{"stick", 1}});
    const int materials = 50;
    for (int i = 0; i < materials; ++i) {
      std::string m = "m:mat" + std::to_string(i);
      // Odd numbers are wood and even ones stone, so m:mat25, m:mat3 and m:mat7 used below can all
      // stand in for group:wood.
      reg(m, {{i % 2 ? "wood" : "stone", 1}});
      const std::string s = "group:stick";
      const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> shapes = {
          {"_pick", {{m, m, m}, {"", s, ""}, {"", s, ""}}},
          {"_axe", {{m, m}, {m, s}, {"", s}}},
          {"_shovel", {{m}, {s}, {s}}},
          {"_sword", {{m}, {m}, {s}}},
          {"_stair 4", {{m, "", ""}, {m, m, ""}, {m, m, m}}},
          {"_slab 6", {{m, m, m}}},
          {"_block", {{m, m, m}, {m, m, m}, {m, m, m}}},
          {"_wall 6", {{m, m, m}, {m, m, m}}},
      };
      // A suffix may carry a count: "_stair 4" on m:mat0 gives the result "m:mat0_stair 4". With
      // the two recipes that follow, a material adds ten, 500 for all 50.
      for (const auto& [suffix, rows] : shapes) crafts.add(CraftRecipe::shaped(m + suffix, rows));
      crafts.add(CraftRecipe::shapeless(m + "_dust 9", {m + "_block"}));
      crafts.add(CraftRecipe::cooking(m + "_ingot", m));
    }
    for (int i = 0; i < 20; ++i) {
      std::string c = "m:dye" + std::to_string(i);
      reg(c, {{"dye", 1}, {"color_" + std::to_string(i), 1}});
      crafts.add(CraftRecipe::shapeless("m:wool" + std::to_string(i), {"group:dye,color_" + std::to_string(i), "group:wool"}));
      // Each colour is paired with the next, and the modulo closes the ring: i = 19 mixes color_19
      // with color_0.
      crafts.add(CraftRecipe::shapeless("m:mix" + std::to_string(i) + " 2",
                                        {"group:dye,color_" + std::to_string(i), "group:dye,color_" + std::to_string((i + 1) % 20)}));
    }
    crafts.add(CraftRecipe::shaped("m:chest", {{"group:wood", "group:wood", "group:wood"}, {"group:wood", "", "group:wood"},
                                               {"group:wood", "group:wood", "group:wood"}}));
    crafts.add(CraftRecipe::shaped("m:furnace", {{"group:stone", "group:stone", "group:stone"}, {"group:stone", "", "group:stone"},
                                                 {"group:stone", "group:stone", "group:stone"}}));
    // The chest leaves its centre empty, but the crate needs wood there too, so it can take nine
    // wood items of mixed materials.
    crafts.add(CraftRecipe::shaped("m:crate", {{"group:wood", "group:wood", "group:wood"}, {"group:wood", "group:wood", "group:wood"},
                                               {"group:wood", "group:wood", "group:wood"}}));
    crafts.add(CraftRecipe::fuel("group:wood", 15));
    crafts.add(CraftRecipe::toolrepair(-0.02));
  }
};

CraftTable& table() {
  // Built during the first call, which run makes ahead of its timed loop, so registration stays
  // out of the measurement.
  static CraftTable t;
  return t;
}

void run(benchmark::State& state, const CraftGrid& grid, bool expect_found) {
  CraftRegistry& crafts = table().crafts;
  // An error raised before the loop keeps the loop from running, so a wrong result yields no
  // timing.
  if (crafts.craft(grid).found() != expect_found) state.SkipWithError("unexpected craft result");
  for (auto _ : state) benchmark::DoNotOptimize(crafts.craft(grid));
  state.counters["recipes"] = double(crafts.all().size());
}

CraftGrid full(const std::string& name) {
  CraftGrid g;
  g.items.assign(9, ItemStack(name, 1));
  return g;
}

void BM_CraftFullGridMatch(benchmark::State& state) { run(state, full("m:mat25"), true); }
void BM_CraftFullGridGroupMatch(benchmark::State& state) {
  CraftGrid g = full("m:mat3");
  // Index 4 is the centre slot. The block recipes need nine of one material, so the mix rules out
  // both m:mat3_block and m:mat7_block.
  g.items[4] = ItemStack("m:mat7", 1); // only the group recipe fits
  run(state, g, true);
}
void BM_CraftFullGridNoMatch(benchmark::State& state) {
  CraftGrid g = full("m:mat25");
  // A stick is not in group:wood, so this one slot defeats both m:mat25_block and the crate while
  // the other eight still fit them.
  g.items[4] = ItemStack("m:stick", 1);
  run(state, g, false);
}

BENCHMARK(BM_CraftFullGridMatch);
BENCHMARK(BM_CraftFullGridGroupMatch);
BENCHMARK(BM_CraftFullGridNoMatch);

} // namespace
