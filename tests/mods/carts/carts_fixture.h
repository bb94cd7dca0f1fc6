#pragma once
// A stone floor at y = -1 in an empty world with the cart modules; tests
// lay their own tracks on it.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/map/world.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player_manager.h"
#include "mods/carts/cart_entity.h"
#include "mods/carts/carts_table.h"
#include "mods/player_api/player_api_table.h"
#include "support/test_server.h"

namespace vk::test {

// The yaw that looks along +x (yaw 0 looks along +z, positive turns toward -x).
inline constexpr double kLookEast = -std::numbers::pi / 2;

struct CartWorld : ::testing::Test {
  std::unique_ptr<TestServer> s;

  void start(std::vector<std::pair<std::string, std::string>> settings = {}) {
    settings.push_back({"mg_name", "singlenode"});
    s = std::make_unique<TestServer>(TestServerOptions{
        .modules = std::vector<std::string>{"player_api", "default", "creative", "carts"},
        .settings = std::move(settings)});
    ASSERT_EQ(s->cmd("emerge -32,-16,-16 31,15,15")["ok"], true);
    for (int x = -24; x <= 24; ++x)
      for (int z = -8; z <= 8; ++z) s->engine().world.set_node({x, -1, z}, Node{"default:stone", 0, 0});
  }
  void SetUp() override { start(); }

  CartsTable& carts() { return *find_carts(s->api()); }
  void rail(Pos p, const std::string& name = "carts:rail") { s->engine().world.set_node(p, Node{name, 0, 0}); }
  // Rails from x = x0 to x1 at height y along z.
  void track(int x0, int x1, int y = 0, int z = 0, const std::string& name = "carts:rail") {
    for (int x = x0; x <= x1; ++x) rail({x, y, z}, name);
  }
  Player& player(const std::string& name) { return *s->engine().players.get(name); }
  // Joins two nodes west of `at`, looking east.
  void join(const std::string& name, Vec3d at = {0, 0, 0}) {
    ASSERT_EQ(s->cmd("join " + name)["ok"], true);
    player(name).set_pos(at - Vec3d{2, 0, 0});
    player(name).set_look(kLookEast, 0);
  }
  uint64_t cart(Vec3d at = {0, 0, 0}, const std::string& state = "") {
    Json r = s->cmd("addentity " + std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) +
                    " carts:cart" + (state.empty() ? "" : " " + state));
    EXPECT_EQ(r["ok"], true) << r.dump();
    return r.value("id", uint64_t(0));
  }
  Entity& entity(uint64_t id) { return *entity_of(s->engine().entities.get(id)); }
  CartState& state(uint64_t id) { return cart_state(entity(id)); }
  Json own(uint64_t id) { return s->cmd("entity " + std::to_string(id))["own"]; }
  std::string punch(const std::string& name, uint64_t id) {
    return s->cmd("punchobj " + name + " " + std::to_string(id)).dump();
  }
  // A punch by the player with the time since its last one.
  void punch_after(const std::string& name, uint64_t id, double seconds) {
    ToolCapabilities hand;
    s->engine().entities.punch(entity(id), &player(name), seconds, &hand);
  }
  std::string click(const std::string& name, uint64_t id) {
    return s->cmd("rightclickobj " + name + " " + std::to_string(id)).dump();
  }
  int main_count(const std::string& name, const std::string& item) {
    int n = 0;
    for (const ItemStack& st : player(name).inventory().list("main")->stacks())
      if (st.name() == item) n += st.count();
    return n;
  }
};

} // namespace vk::test
