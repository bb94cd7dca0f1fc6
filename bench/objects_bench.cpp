// Speed of the object layer: stepping many physical entities, radius
// queries among many objects, and path search through a maze.
#include <benchmark/benchmark.h>

#include <array>
#include <unordered_map>

#include "engine/core/random.h"
#include "engine/objects/object_manager.h"
#include "engine/objects/pathfinder.h"
#include "engine/server/engine.h"

namespace {

using namespace vk;

// Nodes kept the way the map keeps them: 16^3 blocks of content numbers in a
// hash map by block position, and definitions by content number.
class BlockGrid : public NodeQuery {
public:
  BlockGrid() {
    defs_[0].name = "air";
    defs_[0].walkable = false;
    defs_[1].name = "bench:stone";
  }
  // A block that was never written reads as air, so the grid needs no entries for empty space.
  const ItemDef* node_def_at(const Pos& p) const override {
    auto it = blocks_.find(hash_pos(node_to_block(p)));
    if (it == blocks_.end()) return &defs_[0];
    return &defs_[it->second[local_index(p)]];
  }
  void set_solid(const Pos& p) {
    // Indexing creates a missing block with its cells zeroed, and 0 is the number of air, so only
    // the cell set here turns solid.
    auto& block = blocks_[hash_pos(node_to_block(p))];
    block[local_index(p)] = 1;
  }

private:
  ItemDef defs_[2];
  std::unordered_map<int64_t, std::array<uint8_t, MAP_BLOCKVOLUME>> blocks_;
};

EngineOptions quiet_options() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  return o;
}

void BM_StepPhysicalEntities(benchmark::State& state) {
  Engine engine(quiet_options());
  BlockGrid ground;
  PcgRandom rng(7);
  const int half = 48;
  // Uneven ground: columns of height 0 to 2.
  for (int z = -half; z <= half; ++z)
    for (int x = -half; x <= half; ++x) {
      // A height of 2 fills y from -1 to 2, so the column's top face is at 2.5 and a walker with
      // half height 0.5 rests at y 3. Over the heights 0 to 2, resting positions run from 1 to 3.
      int h = rng.range(0, 2);
      for (int y = -1; y <= h; ++y) ground.set_solid({x, y, z});
    }
  ObjectManager& om = engine.entities;
  om.set_node_query(&ground);
  EntityDef walker;
  walker.name = "bench:walker";
  walker.initial_properties.physical = true;
  walker.initial_properties.collisionbox = {-0.35, -0.5, -0.35, 0.35, 0.5, 0.35};
  // Slightly more than one node: a rise from height 0 to 1 fits within it, a rise from 0 to 2 does
  // not.
  walker.initial_properties.stepheight = 1.1;
  walker.on_activate = [](Entity& self, const std::string&, double) { self.set_acceleration({0, -10, 0}); };
  walker.on_step = [](Entity& self, double, const MoveResult&) {
    Vec3d p = self.pos();
    // The turn starts at 40 while the ground reaches 48, which leaves room before the edge. At p.x
    // = 41, p.z = 0 the yaw becomes pi/2, and the velocity below then points to -x, back to the
    // middle.
    if (std::abs(p.x) > 40 || std::abs(p.z) > 40) self.set_yaw(std::atan2(p.x, -p.z)); // head back inside
    double s = std::sin(self.yaw()), c = std::cos(self.yaw());
    // The vertical speed is passed through unchanged; overwriting it would cancel the fall that
    // the acceleration builds up.
    self.set_velocity({-s * 1.5, self.velocity().y, c * 1.5});
  };
  om.register_entity(walker);
  for (int i = 0; i < 1000; ++i) {
    ObjectPtr o = om.add_entity({double(rng.range(-40, 40)), 4, double(rng.range(-40, 40))}, "bench:walker");
    o->set_yaw(rng.uniform() * 6.28);
  }
  // 30 steps of 0.09 make 2.7 seconds of simulated time before timing starts.
  for (int i = 0; i < 30; ++i) om.step(0.09); // let them land
  for (auto _ : state) om.step(0.09);
  // Counts walkers between the ground's lowest level and their starting height of 4; one that fell
  // through the ground drops out of the count.
  int on_ground = 0;
  for (const ObjectPtr& o : engine.objects.all()) on_ground += o->pos().y > 0 && o->pos().y < 4;
  state.counters["entities"] = double(engine.objects.size());
  state.counters["on_ground"] = on_ground;
}
BENCHMARK(BM_StepPhysicalEntities)->Unit(benchmark::kMillisecond);

void BM_ObjectsInRadius(benchmark::State& state) {
  ObjectTable table;
  PcgRandom rng(3);
  for (int i = 0; i < 10000; ++i) {
    auto o = std::make_shared<ObjectRef>();
    o->set_pos({rng.range(-128, 128) + 0.5, double(rng.range(0, 32)), rng.range(-128, 128) + 0.5});
    table.add(o);
  }
  size_t found = 0, queries = 0;
  for (auto _ : state) {
    // With centres within 100 and a radius of 16, a query reaches 116 at most, inside the
    // populated square, and y 16 spans the full height range 0 to 32. No query is thinned out by
    // the edge, and about 79 objects are expected in each.
    Vec3d c{double(rng.range(-100, 100)), 16, double(rng.range(-100, 100))};
    auto list = table.in_radius(c, 16);
    found += list.size();
    ++queries;
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["found_per_query"] = double(found) / double(queries ? queries : 1);
}
BENCHMARK(BM_ObjectsInRadius)->Unit(benchmark::kMicrosecond);

void BM_PathThroughMaze(benchmark::State& state) {
  // 17 x 17 cells; '#' walls two high over a stone floor.
  const char* rows[] = {
      "#################", "#.......#.......#", "#.#####.#.#####.#", "#.#...#...#...#.#",
      "#.#.#.#####.#.#.#", "#...#.......#...#", "###.#.#####.#.###", "#...#.#...#.#...#",
      "#.###.#.#.#.###.#", "#.....#.#.#.....#", "#.#####.#.#####.#", "#.#.....#.....#.#",
      "#.#.#########.#.#", "#.#.....#.....#.#", "#.#####.#.#####.#", "#.......#.......#",
      "#################",
  };
  BlockGrid maze;
  for (int z = 0; z < 17; ++z)
    for (int x = 0; x < 17; ++x) {
      // The row index is z and the column is x. The floor is at y 0, so the open cells to walk
      // through, including both end points, are at y 1.
      maze.set_solid({x, 0, z});
      if (rows[z][x] == '#') {
        maze.set_solid({x, 1, z});
        maze.set_solid({x, 2, z});
      }
    }
  size_t length = 0;
  for (auto _ : state) {
    auto path = find_path(maze, {1, 1, 1}, {15, 1, 15}, 16, 1.1, 3);
    // A failed search gives 0, so a path_cells counter of 0 means the timing covers a search
    // without a result.
    length = path ? path->size() : 0;
    benchmark::DoNotOptimize(length);
  }
  state.counters["path_cells"] = double(length);
}
BENCHMARK(BM_PathThroughMaze)->Unit(benchmark::kMicrosecond);

} // namespace
