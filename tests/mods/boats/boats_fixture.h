#pragma once
// A pool of water, 17 nodes wide and 65 long, at y = 0 on a stone floor,
// with the boat and its neighbours loaded; players join at its south end.
#include <gtest/gtest.h>

#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"
#include "mods/player_api/player_api_table.h"
#include "support/test_server.h"

namespace vk::test {

struct BoatWorld : ::testing::Test {
  std::unique_ptr<TestServer> s;

  void start(std::vector<std::pair<std::string, std::string>> settings = {}) {
    settings.push_back({"mg_name", "singlenode"});
    s = std::make_unique<TestServer>(TestServerOptions{
        .modules = std::vector<std::string>{"player_api", "default", "creative", "boats"},
        .settings = std::move(settings)});
    ASSERT_EQ(s->cmd("emerge -16,-16,-16 15,15,63")["ok"], true);
    World& w = s->engine().world;
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 56; ++z) {
        w.set_node({x, -1, z}, Node{"default:stone", 0, 0});
        w.set_node({x, 0, z}, Node{"default:water_source", 0, 0});
      }
  }
  void SetUp() override { start(); }

  Player& player(const std::string& name) { return *s->engine().players.get(name); }
  // Joins standing beside the pool's south end, a boat in the first slot.
  void join(const std::string& name) {
    ASSERT_EQ(s->cmd("join " + name)["ok"], true);
    s->cmd("pos " + name + " 0,1,-2");
    s->cmd("look " + name + " 0 0.8");
    s->cmd("setstack " + name + " main 1 boats:boat");
    s->cmd("wield " + name + " 1");
  }
  // A boat at rest on the water at (0, 0.5, 0); answers its id.
  uint64_t boat(const std::string& state = "") {
    Json r = s->cmd("addentity 0,0.5,0 boats:boat" + (state.empty() ? "" : " " + state));
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r.value("id", uint64_t(0));
  }
  Entity& entity(uint64_t id) { return *entity_of(s->engine().entities.get(id)); }
  Json own(uint64_t id) { return s->cmd("entity " + std::to_string(id))["own"]; }
  double speed(uint64_t id) { return own(id).value("v", 0.0); }
  bool attached(const std::string& name) { return find_player_api(s->api())->player_attached[name]; }
  std::string click(const std::string& name, uint64_t id) {
    return s->cmd("rightclickobj " + name + " " + std::to_string(id)).dump();
  }
  std::vector<std::string> chat_to(const std::string& name) {
    std::vector<std::string> lines;
    for (const Json& e : s->events)
      if (e["event"] == "chat" && e.value("player", std::string()) == name) lines.push_back(e["message"]);
    return lines;
  }
  int main_count(const std::string& name, const std::string& item) {
    int n = 0;
    for (const ItemStack& st : player(name).inventory().list("main")->stacks())
      if (st.name() == item) n += st.count();
    return n;
  }
};

} // namespace vk::test
