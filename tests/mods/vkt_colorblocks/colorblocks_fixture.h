#pragma once
// Every module over an empty, loaded world at noon with a player standing in
// it; placing goes through the player's place action.
#include <gtest/gtest.h>

#include <string>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "support/test_server.h"

namespace vk::test {

class ColorblocksTest : public ::testing::Test {
protected:
  explicit ColorblocksTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : ts(TestServerOptions{.settings = with_singlenode(std::move(settings))}) {
    world().emerge_area({-32, -32, -32}, {31, 31, 31});
    ts.engine().clock.set_time_speed(0);
    ts.engine().clock.set_time_of_day(0.5);
    player = ts.api().players().join("sam");
    player->set_pos({0, 1, 4});
  }
  static std::vector<std::pair<std::string, std::string>> with_singlenode(
      std::vector<std::pair<std::string, std::string>> settings) {
    settings.push_back({"mg_name", "singlenode"});
    return settings;
  }
  World& world() { return ts.api().world(); }
  CraftRegistry& crafts() { return ts.api().crafts(); }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  // The player, standing two nodes off the clicked face, right-clicks the
  // face of `under` towards `above`; the wielded stack afterwards.
  ItemStack place(const std::string& stack, const Pos& under, const Pos& above) {
    player->set_pos(to_real(above + (above - under) * 2) - Vec3d{0, 1, 0});
    player->set_wielded_item(*parse_item_string(stack));
    ts.api().actions().place(*player, PointedThing::node(under, above));
    return player->wielded_item();
  }
  std::string craft(std::vector<std::string> cells, int width = 3) {
    CraftGrid g;
    g.width = width;
    for (const std::string& c : cells) g.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return crafts().craft(g).item.to_string();
  }

  TestServer ts;
  PlayerPtr player;
};

} // namespace vk::test
