#pragma once
// The whole game over an empty world, a player, and the dropped items
// collected by name.
#include <gtest/gtest.h>

#include <map>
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
#include "mods/vkt_end/vkt_end_table.h"
#include "support/test_server.h"

namespace vk::test {

inline int g_chest_clicks = 0;

// A chest-like node that counts right-clicks.
inline void register_end_stand_ins(Api& api) {
  ItemDef chest;
  chest.name = ":stand_in:chest";
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    ++g_chest_clicks;
    return stack;
  };
  api.items().register_node(chest);
}

class EndTest : public ::testing::Test {
public:
  using SettingList = std::vector<std::pair<std::string, std::string>>;
  explicit EndTest(SettingList settings = {}) : ts(options(std::move(settings))) {
    g_chest_clicks = 0;
    std::vector<ModuleDef> list = all_modules();
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_end_stand_ins});
    ts.engine().start(list, load_order_rules());
    world().emerge_area({-32, -32, -32}, {31, 31, 31});
    world().set_item_dropper([this](const Vec3d&, const ItemStack& s) { dropped[s.name()] += s.count(); });
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  static TestServerOptions options(SettingList settings) {
    settings.emplace_back("mg_name", "singlenode");
    TestServerOptions o;
    o.settings = std::move(settings);
    o.start = false;
    return o;
  }
  World& world() { return ts.api().world(); }
  VktEnd& end() { return *ts.api().modules().table<VktEnd>("vkt_end"); }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  // The highest loaded cell of the column at x 0, z 0.
  int top_loaded_y() {
    int y = 0;
    while (world().get_node({0, y + 1, 0}).name != "ignore") ++y;
    return y;
  }
  void hold(const std::string& item) { player->set_wielded_item(ItemStack(*parse_item_string(item))); }
  // The player clicks the face of `under` that looks at `above`.
  PlaceOutcome place(const Pos& under, const Pos& above) {
    return ts.api().actions().place(*player, PointedThing::node(under, above));
  }
  // Digs as nobody does: what the detach search does to the nodes it finds.
  void dig(const Pos& p) { ASSERT_TRUE(ts.api().actions().node_dig(p, world().get_node(p), nullptr)); }

  TestServer ts;
  std::shared_ptr<Player> player;
  std::map<std::string, int> dropped;
};

} // namespace vk::test
