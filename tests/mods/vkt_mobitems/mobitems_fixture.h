#pragma once
// The whole game over an empty world with a player "sam" at the origin, a
// wall clock the test sets (the eating gate counts its seconds), and the
// console to drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"
#include "support/test_server.h"

namespace vk::test {

class MobItemsTest : public ::testing::Test {
public:
  using SettingList = std::vector<std::pair<std::string, std::string>>;
  explicit MobItemsTest(SettingList settings = {}) : ts(options(std::move(settings))) {
    ts.engine().clock.set_wall_source([this] { return wall; });
    ts.engine().start(all_modules(), load_order_rules());
    hunger = find_vkt_hunger(ts.api());
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  static TestServerOptions options(SettingList settings) {
    settings.emplace_back("mg_name", "singlenode");
    return TestServerOptions{.settings = std::move(settings), .start = false};
  }
  Json ok(const std::string& line) {
    Json out = ts.cmd(line);
    EXPECT_TRUE(out["ok"].get<bool>()) << line << ": " << out.dump();
    return out;
  }
  // Puts the stack in the first hotbar slot, selected.
  void hold(const std::string& item) {
    ok("setstack sam main 1 " + item);
    ok("wield sam 1");
  }
  std::string hand() { return player->wielded_item().to_string(); }
  // Right-clicks into the air with what the player holds, past the eating
  // gate of the meal before.
  void right_click() {
    wall += 3;
    ok("secondary sam");
  }

  double wall = 1.8e9;
  TestServer ts;
  VktHunger* hunger = nullptr;
  std::shared_ptr<Player> player;
};

} // namespace vk::test
