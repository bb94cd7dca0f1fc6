#pragma once
// The base blocks and the base fire over an empty world (air from -16 to 31
// on each axis), with the player "sam" near the origin so that those blocks
// are active, and stand-ins for what later modules define.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/fire_hooks.h"
#include "engine/content/registry.h"
#include "engine/map/node_rules.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/fire/fire_table.h"
#include "support/test_server.h"

namespace vk::test {

inline TestServerOptions fire_options(std::vector<std::pair<std::string, std::string>> settings = {{"enable_fire", "true"}},
                                      std::string world_dir = "") {
  settings.emplace_back("mg_name", "singlenode");
  return {.modules = std::vector<std::string>{"default", "tabdeck", "creative", "fire"},
          .settings = std::move(settings),
          .world_dir = std::move(world_dir)};
}

class FireTest : public ::testing::Test {
protected:
  explicit FireTest(TestServerOptions options = fire_options()) : ts(std::move(options)) {
    ts.cmd("emerge -16,-16,-16 31,31,31");
    ts.cmd("join sam");
    ts.cmd("pos sam 0.5,1,0.5");
  }

  World& world() { return ts.api().world(); }
  FireTable& fire() { return *ts.api().modules().table<FireTable>("fire"); }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name) { world().set_node(p, Node{name}); }
  // The events of one kind since the test last cleared them.
  std::vector<Json> events(const std::string& kind) {
    std::vector<Json> out;
    for (const auto& e : ts.events)
      if (e.value("event", "") == kind) out.push_back(e);
    return out;
  }
  std::vector<Json> sounds(const std::string& name) {
    std::vector<Json> out;
    for (const auto& e : events("sound"))
      if (e.value("name", "") == name) out.push_back(e);
    return out;
  }
  // A flammable node; `burn_away` and `ignite` count the calls of its hooks.
  void register_hooked_node(const std::string& name) {
    ItemDef d;
    d.name = ":" + name;
    d.groups = {{"flammable", 1}};
    d.custom_ops[kBurnAwayOp] = BurnAwayFn([this](Pos p) { burned.push_back(p); });
    d.custom_ops[kIgniteOp] = IgniteFn([this](Pos p, ObjectRef* who) {
      ignited.push_back(p);
      igniters.push_back(who ? who->player_name() : "");
    });
    ts.api().items().register_node(d);
  }

  TestServer ts;
  std::vector<Pos> burned, ignited;
  std::vector<std::string> igniters;
};

} // namespace vk::test
