#pragma once
// A small in-memory node grid for object tests: every cell is air unless
// set (with a second parameter when given); cells can be marked unloaded.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/objects/node_query.h"

namespace vk::test {

class GridWorld : public NodeQuery {
public:
  GridWorld() {
    air.name = "air";
    air.walkable = false;
    air.pointable = false;
    air.drawtype = DrawType::airlike;
    stone.name = "test:stone";
    stone.type = ItemType::node;
    slab.name = "test:slab";
    slab.type = ItemType::node;
    slab.drawtype = DrawType::nodebox;
    slab.paramtype2 = ParamType2::facedir;
    slab.node_box.type = "fixed";
    slab.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.0, 0.5}};
    grass.name = "test:grass"; // a plant: not walkable, still blocks sight
    grass.type = ItemType::node;
    grass.walkable = false;
    water.name = "test:water";
    water.walkable = false;
    water.liquidtype = LiquidType::source;
  }

  const ItemDef* node_def_at(const Pos& p) const override { return node_at(p).def; }
  PlacedNode node_at(const Pos& p) const override {
    if (unloaded.count(p)) return {};
    auto it = cells.find(p);
    return it == cells.end() ? PlacedNode{&air, 0} : it->second;
  }
  void set(const Pos& p, const ItemDef& def, uint8_t param2 = 0) { cells[p] = {&def, param2}; }
  void fill(const Pos& a, const Pos& b, const ItemDef& def, uint8_t param2 = 0) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) set({x, y, z}, def, param2);
  }
  // A stone floor whose top face is at y = 0.5 (nodes at y = 0).
  void floor(int half) { fill({-half, 0, -half}, {half, 0, half}, stone); }

  ItemDef air, stone, slab, grass, water;
  std::unordered_map<Pos, PlacedNode, PosHasher> cells;
  std::unordered_set<Pos, PosHasher> unloaded;
};

} // namespace vk::test
