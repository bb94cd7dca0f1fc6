/*
 * Gives flower tests a fixed stage and short helpers to build on it and read it back. The
 * constructor loads the area before reading and clearing it, and only then joins the player, so
 * tests start from air and add just the nodes they need. Tests act through the engine's actions or
 * rules and then compare nodes, the player's stack or the recorded violations.
 */
#pragma once
// A server with the base modules, farming and flowers, a cleared and loaded
// patch of world around the origin at noon, and a player standing there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/flowers/flowers_table.h"
#include "support/test_server.h"

namespace vk::test {

inline std::vector<std::string> flowers_modules() {
  return {"vkt_init", "vkt_sounds", "default", "creative", "stairs", "farming", "flowers", "hudbars", "vkt_hunger"};
}

class FlowersWorld : public ::testing::Test {
protected:
  explicit FlowersWorld(std::vector<std::pair<std::string, std::string>> settings = {})
      : server(TestServerOptions{.modules = flowers_modules(), .settings = std::move(settings)}),
        world(server.api().world()),
        items(server.api().items()),
        flowers(*server.api().modules().table<FlowersTable>("flowers")) {
    server.api().clock().set_time_of_day(0.5);
    server.api().clock().set_time_speed(0);
    // From -32 to 47 is 80 nodes on each axis. Nodes set outside this cube would be on ground that
    // was neither loaded nor cleared here.
    world.emerge_area({-32, -32, -32}, {47, 47, 47});
    VoxelBuffer empty = world.read_area({-32, -32, -32}, {47, 47, 47});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    world.write_area(empty);
    world.set_active_positions_source([] { return std::vector<Vec3d>{{0, 0, 0}}; });
    player = server.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  void set(Pos p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world.set_node(p, Node{name, 0, param2})) << name;
  }
  std::string at(Pos p) const { return world.get_node(p).name; }
  // Both corners are included, and `a` must not exceed `b` on any axis, or the loops place
  // nothing.
  void fill(Pos a, Pos b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) set({x, y, z}, name);
  }
  // The handler keeps its own copy of `cells`, because the parameter is gone once this returns.
  // Reports are collected in `violations`, so a test can tell a reported refusal from a silent
  // one.
  void protect(std::set<Pos> cells) {
    world.set_protection_handler([cells](const Pos& p, const std::string&) { return cells.count(p) != 0; });
    world.set_protection_reporter([this](const Pos& p, const std::string&) { violations.push_back(p); });
  }
  int count(Pos a, Pos b, const std::string& name) {
    return int(world.find_nodes_in_area(a, b, {name}).positions.size());
  }

  // Must stay ahead of the references below: members are initialised in order of declaration, and
  // those are taken from the running server.
  TestServer server;
  World& world;
  ItemRegistry& items;
  // Refers to the module's own table, not a copy, so a test that replaces a function in it changes
  // what the server runs.
  FlowersTable& flowers;
  PlayerPtr player;
  std::vector<Pos> violations;
};

} // namespace vk::test
