#pragma once
// An engine without modules and a few test nodes, for the map tests.
#include <gtest/gtest.h>

#include "engine/map/world.h"
#include "support/test_server.h"

namespace vk::test {

inline ItemDef node_def(const std::string& name) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  return d;
}

// A light-passing, non-walkable node like a plant or a torch.
inline ItemDef clear_node(const std::string& name) {
  ItemDef d = node_def(name);
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.walkable = false;
  return d;
}

class MapTest : public ::testing::Test {
protected:
  MapTest() : server(TestServerOptions{.start = false}), world(server.engine().world) {
    reg(node_def("t:stone"));
    reg(node_def("t:dirt"));
    ItemDef lamp = clear_node("t:lamp");
    lamp.light_source = 14;
    reg(lamp);
    ItemDef glass = clear_node("t:glass");
    glass.walkable = true;
    reg(glass);
  }
  const ItemDef& reg(ItemDef d) { return server.engine().items.register_item(std::move(d)); }
  ItemDef& def(const std::string& name) { return *server.engine().items.find_mutable(name); }
  // Air blocks covering the box.
  void emerge(Pos a, Pos b) { world.emerge_area(a, b); }
  void fill(Pos a, Pos b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) ASSERT_TRUE(world.set_node({x, y, z}, Node{name}));
  }
  std::string name_at(Pos p) { return world.get_node(p).name; }

  TestServer server;
  World& world;
};

} // namespace vk::test
