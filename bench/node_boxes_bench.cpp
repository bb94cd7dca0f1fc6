// Cost of the collision boxes of turned and connected nodes against a field
// of the same turning shapes at facing 0: the boxes as the physics reads
// them cell by cell, and objects resting on the field.
#include <benchmark/benchmark.h>

#include <array>
#include <unordered_map>

#include "engine/core/random.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"

namespace {

using namespace vk;

constexpr int kSide = 100; // 100 x 100 = 10,000 nodes

// Nodes kept the way the map keeps them: 16^3 blocks of content numbers and
// second parameters in a hash map by block position, the last block read
// kept at hand, a cell's neighbours in its block read from one lookup.
class ShapeGrid : public NodeQuery {
public:
  enum Kind : uint8_t { air, stone, slab, stair, door, pane, fence, wall, kKinds };

  ShapeGrid() {
    defs_[air].name = "air";
    defs_[air].walkable = false;
    defs_[stone].name = "bench:stone";
    for (int k = slab; k < kKinds; ++k) {
      defs_[k].type = ItemType::node;
      defs_[k].drawtype = DrawType::nodebox;
      defs_[k].paramtype2 = ParamType2::facedir;
      defs_[k].node_box.type = "fixed";
    }
    defs_[slab].name = "bench:slab";
    defs_[slab].node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}};
    defs_[stair].name = "bench:stair";
    defs_[stair].node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}, {-0.5, 0, 0, 0.5, 0.5, 0.5}};
    defs_[door].name = "bench:door";
    defs_[door].drawtype = DrawType::mesh;
    defs_[door].collision_box.type = "fixed";
    defs_[door].collision_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 1.5, -0.375}};
    defs_[pane].name = "bench:pane_flat";
    defs_[pane].node_box.fixed = {{-0.5, -0.5, -1.0 / 32, 0.5, 0.5, 1.0 / 32}};
    defs_[pane].connect_sides = {"left", "right"};
    for (int k : {fence, wall}) {
      defs_[k].paramtype2 = ParamType2::none;
      defs_[k].node_box.type = "connected";
    }
    defs_[fence].name = "bench:fence";
    defs_[fence].groups = {{"choppy", 2}, {"fence", 1}, {"flammable", 2}};
    defs_[fence].connects_to = {"group:fence", "group:wood", "group:tree", "group:wall"};
    defs_[fence].node_box.fixed = {{-0.125, -0.5, -0.125, 0.125, 0.5, 0.125}};
    defs_[wall].name = "bench:wall";
    defs_[wall].groups = {{"cracky", 3}, {"stone", 2}, {"wall", 1}};
    defs_[wall].connects_to = {"group:wall", "group:stone", "group:fence"};
    defs_[wall].node_box.fixed = {{-0.25, -0.5, -0.25, 0.25, 0.5, 0.25}};
    for (int k : {fence, wall}) {
      const double w = k == fence ? 1.0 / 16 : 3.0 / 16, top = 0.375;
      auto& c = defs_[k].node_box.connected;
      c["connect_front"] = {{-w, -0.5, -0.5, w, top, -0.25}};
      c["connect_left"] = {{-0.5, -0.5, -w, -0.25, top, w}};
      c["connect_back"] = {{-w, -0.5, 0.25, w, top, 0.5}};
      c["connect_right"] = {{0.25, -0.5, -w, 0.5, top, w}};
    }
  }
  const ItemDef* node_def_at(const Pos& p) const override { return node_at(p).def; }
  PlacedNode node_at(const Pos& p) const override {
    const Block* b = block_at(node_to_block(p));
    if (!b) return {&defs_[air], 0};
    const uint16_t i = local_index(p);
    return {&defs_[b->kind[i]], b->param2[i]};
  }
  // As the map reads them: the neighbours in `p`'s block from one lookup.
  void neighbours_of(const Pos& p, uint8_t sides, PlacedNode (&out)[6]) const override {
    const Pos bp = node_to_block(p);
    const Block* b = block_at(bp);
    for (int i = 0; i < 6; ++i) {
      if (!(sides & (1u << i))) continue;
      const Pos q = p + kCellSides[i];
      if (!b || node_to_block(q) != bp) {
        out[i] = node_at(q);
        continue;
      }
      const uint16_t at = local_index(q);
      out[i] = {&defs_[b->kind[at]], b->param2[at]};
    }
  }
  void set(const Pos& p, Kind kind, uint8_t param2) {
    last_ = nullptr;
    Block& b = blocks_[hash_pos(node_to_block(p))];
    b.kind[local_index(p)] = kind;
    b.param2[local_index(p)] = param2;
  }

  // The field of 10,000 nodes at y = 0: turning kinds at facing 0, or
  // turned every way with every other row fences and walls joined in a row.
  // Stone below keeps what falls past a shape.
  void lay(bool turned) {
    PcgRandom rng(5);
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        set({x, -1, z}, stone, 0);
        const Pos p{x, 0, z};
        if (turned && z % 2 == 1) set(p, x / 4 % 2 ? wall : fence, 0);
        else set(p, Kind(slab + (x + z) % 4), turned ? uint8_t(rng.range(0, 23)) : 0);
      }
  }

private:
  struct Block {
    std::array<uint8_t, MAP_BLOCKVOLUME> kind{}, param2{};
  };
  const Block* block_at(const Pos& bp) const {
    const int64_t key = hash_pos(bp);
    if (!last_ || key != last_key_) {
      auto it = blocks_.find(key);
      if (it == blocks_.end()) return nullptr;
      last_ = &it->second;
      last_key_ = key;
    }
    return last_;
  }
  ItemDef defs_[kKinds];
  std::unordered_map<int64_t, Block> blocks_;
  mutable const Block* last_ = nullptr;
  mutable int64_t last_key_ = 0;
};

// Every cell's collision boxes, through the function the physics reads them with.
void BM_CollisionBoxesOfTenThousandNodes(benchmark::State& state) {
  ShapeGrid grid;
  grid.lay(state.range(0) != 0);
  std::vector<WorldBox> boxes;
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        boxes.clear();
        collision_boxes(grid, {x, 0, z}, boxes);
        count += boxes.size();
      }
    benchmark::DoNotOptimize(count);
  }
  state.counters["boxes"] = double(count);
  state.SetLabel(state.range(0) ? "turned and connected" : "unturned");
}
BENCHMARK(BM_CollisionBoxesOfTenThousandNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

EngineOptions quiet_options() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  return o;
}

// Kept out of line so that instruction counts can be taken of the timed steps alone.
[[gnu::noinline]] void resting_step(ObjectManager& om) { om.step(0.09); }

// 2,500 physical objects with the box of a dropped item, one over every
// fourth node, fallen onto the field and resting there: each step the
// physics reads the boxes under them.
void BM_ObjectsRestingOnTenThousandNodes(benchmark::State& state) {
  Engine engine(quiet_options());
  ShapeGrid grid;
  grid.lay(state.range(0) != 0);
  ObjectManager& om = engine.entities;
  om.set_node_query(&grid);
  EntityDef body;
  body.name = "bench:body";
  body.initial_properties.physical = true;
  body.initial_properties.collisionbox = {-0.3, -0.3, -0.3, 0.3, 0.3, 0.3};
  body.on_activate = [](Entity& self, const std::string&, double) { self.set_acceleration({0, -9.81, 0}); };
  om.register_entity(body);
  for (int z = 0; z < kSide; z += 2)
    for (int x = 0; x < kSide; x += 2) om.add_entity({x + 0.25, 2.5, z - 0.25}, "bench:body");
  for (int i = 0; i < 30; ++i) om.step(0.09); // let them land
  for (auto _ : state) resting_step(om);
  state.counters["objects"] = double(engine.objects.size());
  state.SetLabel(state.range(0) ? "turned and connected" : "unturned");
}
BENCHMARK(BM_ObjectsRestingOnTenThousandNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
