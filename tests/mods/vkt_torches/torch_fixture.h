#pragma once
// The whole game over an empty world, plus stand-ins for nodes of modules
// not in this game yet (soul sand, a spawner, a hopper, a piston, an upper
// slab, a wall post) and a chest-like node that counts right-clicks.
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
#include "mods/vkt_torches/vkt_torches_table.h"
#include "support/test_server.h"

namespace vk::test {

inline int g_chest_clicks = 0;

inline ItemDef stand_in_node(const std::string& name, Groups groups = {}) {
  ItemDef d;
  d.name = ":" + name;
  d.groups = std::move(groups);
  return d;
}

inline void register_torch_stand_ins(Api& api) {
  ItemRegistry& items = api.items();
  // Its top lies 2/16 below the cell's top, so it is not solid.
  ItemDef soul_sand = stand_in_node("vkt_nether:soul_sand");
  soul_sand.collision_box.type = "fixed";
  soul_sand.collision_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0.5 - 2.0 / 16, 0.5}};
  items.register_node(soul_sand);

  ItemDef spawner = stand_in_node("vkt_mobspawners:spawner");
  spawner.drawtype = DrawType::glasslike;
  spawner.paramtype = ParamType::light;
  items.register_node(spawner);

  ItemDef hopper = stand_in_node("vkt_hoppers:hopper");
  hopper.drawtype = DrawType::nodebox;
  hopper.node_box.type = "fixed";
  hopper.node_box.fixed = {{-0.5, 0, -0.5, 0.5, 0.5, 0.5}};
  hopper.paramtype = ParamType::light;
  items.register_node(hopper);

  items.register_node(stand_in_node("mesecons_pistons:piston_normal_off"));

  ItemDef slab_top = stand_in_node("stand_in:slab_top", {{"slab_top", 1}});
  slab_top.drawtype = DrawType::nodebox;
  slab_top.node_box.type = "fixed";
  slab_top.node_box.fixed = {{-0.5, 0, -0.5, 0.5, 0.5, 0.5}};
  slab_top.paramtype = ParamType::light;
  items.register_node(slab_top);

  ItemDef wall = stand_in_node("stand_in:wall", {{"wall", 1}});
  wall.drawtype = DrawType::nodebox;
  wall.node_box.type = "connected";
  wall.paramtype = ParamType::light;
  items.register_node(wall);

  ItemDef chest = stand_in_node("stand_in:chest");
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    ++g_chest_clicks;
    return stack;
  };
  items.register_node(chest);

  // A torch of another module, with the registration's defaults.
  TorchDef lamp;
  lamp.substring = "lamp";
  lamp.description = "Lamp";
  lamp.groups = {{"oddly_breakable_by_hand", 2}};
  lamp.further = [](ItemDef& d) { d.light_source = 9; };
  api.modules().table<VktTorches>("vkt_torches")->register_torch(lamp);

  // A fuel of group coal that only the extended torch recipe takes.
  ItemDef charcoal;
  charcoal.name = ":stand_in:charcoal";
  charcoal.groups = {{"coal", 1}};
  items.register_craftitem(charcoal);
  if (!items.registered("vkt_core:stick")) {
    ItemDef stick;
    stick.name = ":vkt_core:stick";
    stick.description = "Stick";
    items.register_craftitem(stick);
  }
}

class TorchTest : public ::testing::Test {
protected:
  TorchTest() {
    g_chest_clicks = 0;
    std::vector<ModuleDef> list = all_modules();
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_torch_stand_ins});
    ts.engine().start(list, load_order_rules());
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  World& world() { return ts.api().world(); }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  void hold(const std::string& item) { player->set_wielded_item(ItemStack(*parse_item_string(item))); }
  void sneak(bool on) {
    PlayerControls c = player->controls();
    c.sneak = on;
    player->set_controls(c);
  }
  // The player clicks the face of `under` that looks at `above`.
  PlaceOutcome place(const Pos& under, const Pos& above) {
    return ts.api().actions().place(*player, PointedThing::node(under, above));
  }

  TestServer ts{{.settings = {{"mg_name", "singlenode"}}, .start = false}};
  std::shared_ptr<Player> player;
};

} // namespace vk::test
