#pragma once
// A flat stone floor at y = -1 in an empty world, with the bed modules.
#include <gtest/gtest.h>

#include "engine/map/world.h"
#include "engine/players/player_manager.h"
#include "mods/beds/beds_table.h"
#include "support/test_server.h"

namespace vk::test {

using SettingList = std::vector<std::pair<std::string, std::string>>;

struct BedWorld : ::testing::Test {
  std::unique_ptr<TestServer> s;
  std::string world_dir;

  void start(SettingList settings = {}) {
    settings.push_back({"mg_name", "singlenode"});
    s = std::make_unique<TestServer>(TestServerOptions{
        .modules = std::vector<std::string>{"player_api", "default", "creative", "screwdriver", "beds"},
        .settings = std::move(settings),
        .world_dir = world_dir});
    ASSERT_EQ(s->cmd("emerge -16,-16,-16 15,15,15")["ok"], true);
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 8; ++z) s->engine().world.set_node({x, -1, z}, Node{"default:stone", 0, 0});
  }
  void SetUp() override { start(); }

  Beds& beds() { return *find_beds(s->api()); }
  Player& player(const std::string& name) { return *s->engine().players.get(name); }
  std::string node(const std::string& pos) { return s->cmd("node " + pos)["name"]; }
  int param2(const std::string& pos) { return s->cmd("node " + pos)["param2"]; }
  // Joins at (0, 0, 0) looking along +z, a bed in the first hotbar slot.
  void join_with_bed(const std::string& name, const std::string& bed = "beds:bed_bottom") {
    ASSERT_EQ(s->cmd("join " + name)["ok"], true);
    s->cmd("pos " + name + " 0,0,0");
    s->cmd("look " + name + " 0 0.6");
    s->cmd("setstack " + name + " main 1 " + bed);
    s->cmd("wield " + name + " 1");
  }
  // A bed with its foot at (0, 0, 2) facing +z, placed by `name`.
  void place_bed(const std::string& name) {
    Json r = s->cmd("place " + name + " 0,-1,2 +y");
    ASSERT_EQ(r["ok"], true) << r.dump();
    ASSERT_EQ(node("0,0,2"), "beds:bed_bottom");
  }
  double time_of_day() { return s->cmd("time")["time"]; }
  Json physics(const std::string& name) { return s->cmd("player " + name)["physics"]; }
  // The foot half's right-click, as a player's empty-handed right-click gives it.
  void rightclick(const std::string& name, const std::string& foot = "0,0,2") {
    s->cmd("setstack " + name + " main 1");
    ASSERT_EQ(s->cmd("place " + name + " " + foot + " +y")["rightclicked"], true);
  }
  int forms_shown(const std::string& formname) {
    int n = 0;
    for (const Json& e : s->events)
      if (e["event"] == "form" && e["formname"] == formname) ++n;
    return n;
  }
};

} // namespace vk::test
