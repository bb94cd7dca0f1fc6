#pragma once
// The catalogue in a world of loaded air blocks around the origin, with a
// floor of stone at y = -1.
#include "catalogue_fixture.h"
#include "engine/map/world.h"

namespace vk::test {

class CatalogueWorld {
public:
  explicit CatalogueWorld(base_catalogue::CatalogueHooks hooks = {}) : c(std::move(hooks)) {
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    fill({-16, -1, -16}, {15, -1, 15}, "default:stone");
    c.ts.engine().clock.set_time_of_day(0.5);
  }
  void fill(Pos a, Pos b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) world.set_node({x, y, z}, Node{name});
  }
  Node at(Pos p) const { return world.get_node(p); }
  const ItemDef& def(const std::string& name) { return c.def(name); }
  double timer_at(Pos p) const {
    auto t = world.get_timer(p);
    return t ? t->timeout : -1;
  }
  void settle(int passes) {
    for (int i = 0; i < passes; ++i) world.run_liquid_pass();
  }

  Catalogue c;
  World& world = c.ts.engine().world;
};

} // namespace vk::test
