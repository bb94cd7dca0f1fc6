#pragma once
// A server with the base module and a loaded patch of world around the
// origin, lit at noon, for the tests of world rules of the base module.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "mods/default/default_table.h"
#include "support/test_server.h"

namespace vk::test {

class DefaultWorldTest : public ::testing::Test {
protected:
  explicit DefaultWorldTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : server(TestServerOptions{.modules = std::vector<std::string>{"vkt_init", "default"},
                                 .settings = std::move(settings)}),
        world(server.api().world()),
        table(*server.api().modules().table<DefaultTable>("default")) {
    server.api().clock().set_time_of_day(0.5);
    server.api().clock().set_time_speed(0); // noon for as long as a test runs
    // One generation chunk, emptied whatever the generator made of it.
    world.emerge_area({-32, -32, -32}, {47, 47, 47});
    VoxelBuffer empty = world.read_area({-32, -32, -32}, {47, 47, 47});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    world.write_area(empty);
    // Blocks near the origin stay active and loaded while time passes.
    world.set_active_positions_source([] { return std::vector<Vec3d>{{0, 0, 0}}; });
    // Stand-ins for catalogue nodes the rules read; registered ones stay.
    ensure("default:dirt", {{"crumbly", 3}, {"soil", 1}});
    ensure("default:sand", {{"crumbly", 3}, {"sand", 1}});
    ensure("default:stone", {{"cracky", 3}, {"stone", 1}});
  }
  ItemDef& ensure(const std::string& name, Groups groups) {
    ItemRegistry& items = server.api().items();
    if (!items.registered(name)) {
      ItemDef d;
      d.name = name;
      d.groups = std::move(groups);
      items.register_node(std::move(d));
    }
    return *items.find_mutable(name);
  }
  void set(Pos p, const std::string& name, uint8_t param2 = 0) { ASSERT_TRUE(world.set_node(p, Node{name, 0, param2})); }
  std::string at(Pos p) const { return world.get_node(p).name; }
  // A closed box of stone around `p` (one node away), which keeps all light out.
  void enclose(Pos p) {
    for (int z = -1; z <= 1; ++z)
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
          if (Pos{x, y, z} != Pos{0, 0, 0} && Pos{x, y, z} != Pos{0, -1, 0}) set(p + Pos{x, y, z}, "default:stone");
  }
  PlayerPtr join(const std::string& name) { return server.api().players().join(name); }

  TestServer server;
  World& world;
  DefaultTable& table;
};

} // namespace vk::test
