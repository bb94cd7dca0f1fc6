#pragma once
// A server with the base modules and farming, a cleared and loaded patch of
// world around the origin at noon, a stone floor at y = -1, and a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/farming/farming_table.h"
#include "support/test_server.h"

namespace vk::test {

inline std::vector<std::string> farming_modules() {
  return {"vkt_init", "vkt_sounds", "default", "creative", "stairs", "farming", "hudbars", "vkt_hunger"};
}

// Writes a node name that no module registers, as an old world holds it.
inline void write_stored_name(World& world, Pos p, const std::string& name) {
  content_t c = world.items().content_id_for_stored(name);
  VoxelBuffer v = world.read_area(p, p);
  v.content[v.area.index(p)] = c;
  world.write_area(v);
}

class FarmingWorld : public ::testing::Test {
protected:
  explicit FarmingWorld(std::vector<std::pair<std::string, std::string>> settings = {})
      : server(TestServerOptions{.modules = farming_modules(), .settings = std::move(settings)}),
        world(server.api().world()),
        items(server.api().items()),
        farming(*server.api().modules().table<FarmingTable>("farming")) {
    server.api().clock().set_time_of_day(0.5);
    server.api().clock().set_time_speed(0);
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
  // Everything in `cells` counts as protected against everybody.
  void protect(std::set<Pos> cells) {
    world.set_protection_handler([cells](const Pos& p, const std::string&) { return cells.count(p) != 0; });
    world.set_protection_reporter([this](const Pos& p, const std::string&) { violations.push_back(p); });
  }
  // A roof of stone two nodes above p keeps the light at the plant below 15.
  void roof(Pos p) { set(p + Pos{0, 2, 0}, "default:stone"); }
  static PointedThing top_of(Pos p) { return PointedThing::node(p, p + Pos{0, 1, 0}); }

  TestServer server;
  World& world;
  ItemRegistry& items;
  FarmingTable& farming;
  PlayerPtr player;
  std::vector<Pos> violations;
};

} // namespace vk::test
