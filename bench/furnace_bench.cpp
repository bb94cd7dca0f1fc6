// A furnace's first timer run after its block was away for a day: a full
// stack of ore and of fuel, worked through in one call.
#include <benchmark/benchmark.h>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "mods/default/furnace_smelting.h"

namespace {

using namespace vk;

void BM_FurnaceCatchUpAfterADay(benchmark::State& state) {
  ItemRegistry items;
  for (const char* name : {"b:ore", "b:ingot", "b:coal"}) {
    ItemDef d;
    d.name = name;
    d.stack_max = 64;
    items.register_craftitem(d);
  }
  CraftRegistry crafts(items);
  crafts.add(CraftRecipe::cooking("b:ingot", "b:ore"));
  crafts.add(CraftRecipe::fuel("b:coal", 4));
  for (auto _ : state) {
    InventoryList src(1), fuel(1), dst(4, 2);
    src.set(0, ItemStack("b:ore", 64));
    fuel.set(0, ItemStack("b:coal", 64));
    FurnaceTimes times;
    SmeltResult r = smelt(times, {src, fuel, dst}, 86400, crafts, items);
    benchmark::DoNotOptimize(r);
    if (!src.is_empty()) state.SkipWithError("the ore was not all smelted");
  }
}
BENCHMARK(BM_FurnaceCatchUpAfterADay);

} // namespace
