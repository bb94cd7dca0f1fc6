#pragma once
// The extended blocks and the extended fire over an empty world, with the
// player "sam" near the origin (so those blocks are active) and stand-ins for
// the Nether's netherrack and magma, whose ignite hooks make eternal fire.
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
#include "mods/vkt_fire/vkt_fire_table.h"
#include "support/test_server.h"

namespace vk::test {

inline TestServerOptions vkt_fire_options(std::vector<std::pair<std::string, std::string>> settings = {},
                                          std::string world_dir = "") {
  settings.emplace_back("mg_name", "singlenode");
  return {.modules = std::vector<std::string>{"vkt_init", "vkt_worlds", "vkt_sounds", "vkt_util", "vkt_core",
                                              "vkt_fire"},
          .settings = std::move(settings),
          .world_dir = std::move(world_dir)};
}

// Heights in the End and in the Nether.
constexpr int kEndY = -27000, kNetherY = -29000;

class VktFireTest : public ::testing::Test {
protected:
  explicit VktFireTest(TestServerOptions options = vkt_fire_options()) : ts(std::move(options)) {
    ts.cmd("emerge -16,-16,-16 31,31,31");
    ts.cmd("join sam");
    ts.cmd("pos sam 0.5,1,0.5");
    register_nether_stand_ins();
  }

  // The Nether's blocks as the extended fire knows them: eternal fire on top
  // when ignited from above with air there.
  void register_nether_stand_ins() {
    for (const char* name : {"vkt_nether:netherrack", "vkt_nether:magma"}) {
      ItemDef d;
      d.name = std::string(":") + name;
      d.on_ignite = [this](ObjectRef*, const PointedThing& pt) {
        const Pos flame = pt.under + Pos{0, 1, 0};
        if (pt.above != flame || at(flame) != "air") return false;
        set(flame, kEternalFire);
        return true;
      };
      ts.api().items().register_node(d);
    }
  }
  World& world() { return ts.api().world(); }
  VktFire& fire() { return *ts.api().modules().table<VktFire>("vkt_fire"); }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name) { world().set_node(p, Node{name}); }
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
  Json rule_row(const std::string& label) {
    const Json rules = ts.cmd("rules")["rules"];
    for (const auto& r : rules)
      if (r["label"] == label) return r;
    return nullptr;
  }
  std::string rule(const std::string& label, const Pos& p) {
    return "rule " + label + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  }

  TestServer ts;
};

} // namespace vk::test
