/*
 * Starts a server with every module over an empty world and gives the Nether tests short helpers
 * for setting, reading, placing and finding rules. A small extra module is put into the load order
 * to supply nodes the tests need. Protection is routed through the fixture: a test names one
 * protected cell, and each reported violation is kept as text. The click counter is shared by all
 * tests of the program, so it is reset whenever a fixture is built.
 */
#pragma once
// The whole game over an empty world with a player, a stand-in eternal fire
// until the fire module exists, and a chest-like node that counts clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "support/test_server.h"

namespace vk::test {

inline int g_chest_clicks = 0;

inline void register_nether_stand_ins(Api& api) {
  // Steps aside when a module loaded earlier has already registered the fire.
  if (!api.items().registered("vkt_fire:eternal_fire")) {
    ItemDef fire;
    fire.name = ":vkt_fire:eternal_fire";
    fire.walkable = false;
    fire.groups = {{"fire", 1}};
    api.items().register_node(fire);
  }
  ItemDef chest;
  chest.name = ":stand_in:chest";
  // Hands the stack back unchanged, so a click on the chest uses up nothing.
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    ++g_chest_clicks;
    return stack;
  };
  api.items().register_node(chest);
}

class NetherTest : public ::testing::Test {
public:
  NetherTest() {
    g_chest_clicks = 0;
    std::vector<ModuleDef> list = all_modules();
    // Goes in just ahead of the last module, which requires a list that is not empty.
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_nether_stand_ins});
    ts.engine().start(list, load_order_rules());
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
    // Reads the member at each call, so a test can choose the protected cell after the server has
    // started.
    world().set_protection_handler([this](const Pos& p, const std::string&) { return p == protected_cell; });
    world().set_protection_reporter([this](const Pos& p, const std::string& name) {
      violations.push_back(name + "@" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z));
    });
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  World& world() { return ts.api().world(); }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  void hold(const std::string& item) { player->set_wielded_item(ItemStack(*parse_item_string(item))); }
  PlaceOutcome place(const Pos& under, const Pos& above) {
    return ts.api().actions().place(*player, PointedThing::node(under, above));
  }
  // Throws for an unknown label, so a renamed rule fails the test with a clear message.
  const PeriodicRule& rule(const std::string& label) {
    for (const PeriodicRule* r : world().node_rules().periodic_rules())
      if (r->label == label) return *r;
    throw std::runtime_error("no rule " + label);
  }

  TestServer ts{{.settings = {{"mg_name", "singlenode"}}, .start = false}};
  std::shared_ptr<Player> player;
  // Lies far outside the loaded area, so nothing is protected by default.
  Pos protected_cell{1000, 1000, 1000};
  std::vector<std::string> violations;
};

} // namespace vk::test
