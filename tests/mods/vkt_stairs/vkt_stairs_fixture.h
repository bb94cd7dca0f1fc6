#pragma once
// The whole game over an empty world, and a player who places shapes by
// clicking faces at an exact hit point.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "support/test_server.h"

namespace vk::test {

class VktStairsTest : public ::testing::Test {
public:
  using SettingList = std::vector<std::pair<std::string, std::string>>;
  explicit VktStairsTest(SettingList settings = {}) : ts(options(std::move(settings))) {
    ts.engine().start(all_modules(), load_order_rules());
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
    player = ts.api().players().join("sam");
    player->set_pos({0, 1, -3});
  }
  static TestServerOptions options(SettingList settings) {
    settings.emplace_back("mg_name", "singlenode");
    return {.settings = std::move(settings), .start = false};
  }
  World& world() { return ts.api().world(); }
  ItemRegistry& items() { return ts.api().items(); }
  CraftRegistry& crafts() { return ts.api().crafts(); }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  Node at(const Pos& p) { return world().get_node(p); }
  // The player, holding `stack`, clicks the face of `under` towards `above`
  // at `hit`; answers what is left in hand.
  ItemStack place(const ItemStack& stack, const Pos& under, const Pos& above, std::optional<Vec3d> hit = {}) {
    player->set_wielded_item(stack);
    PointedThing pt = PointedThing::node(under, above);
    if (hit) pt.intersection_point = *hit;
    ts.api().actions().place(*player, pt);
    return player->wielded_item();
  }
  // A 3x3 grid given row by row ("" empty).
  CraftResult craft(const std::vector<std::string>& cells) {
    CraftGrid grid;
    for (const auto& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return crafts().craft(grid);
  }

  TestServer ts;
  std::shared_ptr<Player> player;
};

} // namespace vk::test
