/*
 * Starts a test server on a flat stone floor and gives door tests short helpers to act as a
 * player, read nodes and count events. SetUp calls start, so a test body finds the server running;
 * calling start again replaces it along with its world and event list. Player actions go through
 * text commands, while node, metadata and DoorsTable access goes straight to the running server. A
 * player has to join before helpers that take a player name can act for them.
 */
#pragma once
// The doors in a small world with a stone floor at y = -1, and players who
// join at (0, 0, -2) looking along +z.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "mods/doors/doors_table.h"
#include "support/test_server.h"

namespace vk::test {

inline const std::vector<std::string> kDoorModules = {"vkt_init", "player_api", "default", "tabdeck", "creative",
                                                       "doors"};

struct DoorWorld : ::testing::Test {
  std::unique_ptr<TestServer> s;

  void start(std::vector<std::pair<std::string, std::string>> settings = {}) {
    settings.push_back({"mg_name", "singlenode"});
    s = std::make_unique<TestServer>(TestServerOptions{.modules = kDoorModules, .settings = std::move(settings)});
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
    // The area is emerged first and the floor is then laid into it, 17 by 17 nodes from -8 to 8 on
    // both axes.
    for (int x = -8; x <= 8; ++x)
      for (int z = -8; z <= 8; ++z) world().set_node({x, -1, z}, Node{"default:stone", 0, 0});
  }
  void SetUp() override { start(); }

  World& world() { return s->api().world(); }
  DoorsTable& doors() { return *s->api().modules().table<DoorsTable>("doors"); }
  Player& player(const std::string& name) { return *s->engine().players.get(name); }
  void join(const std::string& name, const std::string& wield = "") {
    // A failed ASSERT leaves join only, not the test that called it.
    ASSERT_EQ(s->cmd("join " + name)["ok"], true);
    s->cmd("pos " + name + " 0,0,-2");
    s->cmd("look " + name + " 0 0.6");
    s->cmd("setstack " + name + " main 1 " + wield);
    s->cmd("wield " + name + " 1");
  }
  std::string node(Pos p) { return world().get_node(p).name; }
  int facing(Pos p) { return world().get_node(p).param2; }
  std::string meta(Pos p, const std::string& key) {
    const NodeMeta* m = world().find_meta(p);
    // A node without metadata reads as an empty string, just like a key stored empty.
    return m ? m->get_string(key) : "";
  }
  void set_meta(Pos p, const std::string& key, const std::string& value) {
    world().meta_for_write(p)->set_string(key, value);
  }
  std::string hand(const std::string& name) { return s->cmd("inv " + name + " main")["lists"]["main"]["items"][0]; }
  int events_of(const std::string& kind) const {
    int n = 0;
    // Counts from the last time a test cleared s->events, or else from the server start.
    for (const Json& e : s->events)
      if (e.value("event", "") == kind) ++n;
    return n;
  }
  int sounds_named(const std::string& name) const {
    int n = 0;
    for (const Json& e : s->events)
      if (e.value("event", "") == "sound" && e.value("name", "") == name) ++n;
    return n;
  }
  // `name` places what it wields on the floor at (x, 0, z).
  Json place_on_floor(const std::string& name, Pos at) {
    // The click goes to the top face of the floor node below, so at.y is ignored: {2, 0, 2}
    // becomes "2,-1,2 +y".
    return s->cmd("place " + name + " " + std::to_string(at.x) + ",-1," + std::to_string(at.z) + " +y");
  }
  // A right-click on the node at p with an empty hand.
  Json right_click(const std::string& name, Pos p) {
    // The first slot stays empty afterwards, so a test that needs an item in hand must set it
    // again.
    s->cmd("setstack " + name + " main 1");
    return s->cmd("place " + name + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                  std::to_string(p.z) + " -z");
  }
};

} // namespace vk::test
