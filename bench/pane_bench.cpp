// Pane speed goal: a node placed beside a pane in a 64 x 64 field of panes,
// with the five reshapes its place callback runs (the node itself and its
// four neighbours).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/actions/actions.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

void BM_PlaceBesidePaneField(benchmark::State& state) {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.mods_dir = VOXELKIT_MODS_DIR;
  Engine e(o);
  e.settings.set("mg_name", "singlenode");
  e.start(select_modules({"vkt_init", "default", "walls", "xpanes"}), load_order_rules());
  // Covers blocks -1 to 4 on x and z: the whole field, and the block holding the cell at x -1
  // beside it.
  e.world.emerge_area({-16, -16, -16}, {79, 15, 79});
  for (int z = 0; z < 64; ++z)
    for (int x = 0; x < 64; ++x) e.world.set_node({x, 0, z}, Node{"xpanes:pane", 0, 0});
  // Touches the field's edge at the pane (0, 0, 32), about halfway along that side.
  const Pos beside{-1, 0, 32};
  const Node stone{"default:stone"}, air{"air"};
  for (auto _ : state) {
    e.world.set_node(beside, stone);
    // The callbacks are run by hand after the node is set, so the timed part is the node change
    // plus the place callbacks, with no player involved.
    e.actions.run_on_placenode(beside, stone, nullptr, air, ItemStack("default:stone"), PointedThing());
    state.PauseTiming();
    // Undone outside the timing, dig callbacks included, so that each pass places against a field
    // without the stone.
    e.world.set_node(beside, air);
    e.actions.run_on_dignode(beside, stone, nullptr);
    state.ResumeTiming();
  }
  state.SetLabel("target: below 20 us");
}
BENCHMARK(BM_PlaceBesidePaneField)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

using namespace vk;

// An older world of 100 blocks on one layer, each holding 256 panes and 32
// older door cells with their upper halves, written by an engine that knows
// those nodes only by name.
struct OlderWorld {
  OlderWorld() : folder(std::filesystem::temp_directory_path() / "voxelkit_bench_older_world") {
    // Clears what an interrupted run may have left, so the world holds only the nodes set below.
    std::filesystem::remove_all(folder);
    Engine e(options(folder));
    e.settings.set("mg_name", "singlenode");
    // No modules are started, so the three names registered below carry no callbacks or shapes
    // while the world is written.
    e.start({});
    for (const char* n : {"xpanes:pane", "doors:door_wood_b_1", "doors:door_wood_t_1"}) {
      ItemDef d;
      d.name = n;
      d.type = ItemType::node;
      e.items.register_item(d);
    }
    e.world.emerge_area({0, 0, 0}, {159, 15, 159});
    for (int bz = 0; bz < 10; ++bz)
      for (int bx = 0; bx < 10; ++bx) {
        const Pos o{bx * 16, 0, bz * 16};
        for (int z = 0; z < 16; ++z)
          for (int x = 0; x < 16; ++x) e.world.set_node(o + Pos{x, 0, z}, Node{"xpanes:pane"});
        for (int i = 0; i < 32; ++i) {
          // Four rows of eight doors, all inside one block. For i = 13 the offset is x 10, y 5,
          // with the upper half at y 6 and a second parameter of 1. The highest upper half is at y
          // 12, and the lowest door at y 2 stays clear of the panes at y 0.
          const Pos door = o + Pos{(i % 8) * 2, 2 + (i / 8) * 3, 4};
          e.world.set_node(door, Node{"doors:door_wood_b_1", 0, uint8_t(i % 4)});
          e.world.set_node(door + Pos{0, 1, 0}, Node{"doors:door_wood_t_1"});
        }
      }
    // The writing engine is shut down before the folder is used as the source of the copies.
    e.shutdown();
  }
  ~OlderWorld() { std::filesystem::remove_all(folder); }
  static EngineOptions options(const std::filesystem::path& dir) {
    EngineOptions o;
    o.log_to_stderr = false;
    o.random_seed = 1;
    o.mods_dir = VOXELKIT_MODS_DIR;
    o.world_dir = dir.string();
    return o;
  }
  std::filesystem::path folder;
};

void BM_LoadOlderWorldWithPanesAndDoors(benchmark::State& state) {
  OlderWorld older;
  const std::filesystem::path copy = older.folder.string() + "_copy";
  for (auto _ : state) {
    state.PauseTiming();
    // Each round loads a fresh copy, so nothing an earlier round's engine changed or saved in its
    // world can affect the next, and the source folder stays as written.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(older.folder, copy, std::filesystem::copy_options::recursive);
    {
      Engine e(OlderWorld::options(copy));
      e.settings.set("mg_name", "singlenode");
      e.start(select_modules({"vkt_init", "default", "doors", "walls", "xpanes"}), load_order_rules());
      // Only the 100 block loads are timed; copying the folder and starting the modules are left
      // out.
      state.ResumeTiming();
      for (int bz = 0; bz < 10; ++bz)
        for (int bx = 0; bx < 10; ++bx) benchmark::DoNotOptimize(e.world.load_block({bx, 0, bz}));
      // Pausing before the scope closes keeps the engine's destruction out of the timing. The
      // scope also ends this engine before the next round deletes its folder.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  // The destructor of OlderWorld removes only its own folder, so the copy has to be deleted here.
  std::filesystem::remove_all(copy);
  state.SetLabel("target: below 30 ms");
}
BENCHMARK(BM_LoadOlderWorldWithPanesAndDoors)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
