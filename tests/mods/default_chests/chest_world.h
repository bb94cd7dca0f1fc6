#pragma once
// The base module in a small loaded world with a stone floor at y = -1, and
// two players standing by: "ann", who places the chests, and "bob".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/default/chests.h"
#include "mods/default/default_table.h"
#include "support/test_server.h"

namespace vk::test {

class ChestWorld : public ::testing::Test {
protected:
  ChestWorld()
      : server(TestServerOptions{.modules = std::vector<std::string>{"vkt_init", "default"},
                                 .settings = {{"mg_name", "singlenode"}}}),
        world(server.api().world()),
        chests(*server.api().modules().table<DefaultTable>("default")->chest) {
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    for (int z = -8; z <= 8; ++z)
      for (int x = -8; x <= 8; ++x) world.set_node({x, -1, z}, Node{"default:stone"});
    ann = join("ann", {0, 0, -2});
    bob = join("bob", {1, 0, -2});
  }
  PlayerPtr join(const std::string& name, Vec3d pos) {
    PlayerPtr p = server.api().players().join(name);
    p->set_pos(pos);
    return p;
  }
  Actions& actions() { return server.api().actions(); }
  // `who` places the wielded node on the floor at (x, 0, z), as a player does.
  void place(Player& who, const std::string& item, Pos at) {
    who.set_wielded_item(ItemStack(item));
    ASSERT_TRUE(actions().place(who, PointedThing::node(at + Pos{0, -1, 0}, at)).placed);
  }
  // A right-click on the chest's top face; `sneak` skips the chest's own click.
  PlaceOutcome right_click(Player& who, Pos at, bool sneak = false) {
    PlayerControls c = who.controls();
    c.sneak = sneak;
    who.set_controls(c);
    PlaceOutcome out = actions().place(who, PointedThing::node(at, at + Pos{0, 1, 0}));
    c.sneak = false;
    who.set_controls(c);
    return out;
  }
  void quit_form(Player& who, const std::string& formname) {
    server.engine().forms.receive_fields(who, formname, {{"quit", "true"}});
  }
  std::string at(Pos p) const { return world.get_node(p).name; }
  const NodeMeta& meta(Pos p) const { return *world.find_meta(p); }
  InventoryList& contents(Pos p) { return *world.meta_for_write(p)->inventory().list("main"); }
  const ItemDef& def(const std::string& name) { return *server.api().items().find(name); }
  static std::string chest_list(Pos p) {
    return "node:" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ":main";
  }
  // Puts a stack from the player's first main slot into chest slot `index`.
  MoveAnswer put(Player& who, Pos chest, const ItemStack& stack, int index = 0) {
    who.inventory().list("main")->set(0, stack);
    return actions().move(who, {"main", chest_list(chest), 0, index, 0});
  }
  // The sound events of this name since the test began.
  int sounds_named(const std::string& name) const {
    int n = 0;
    for (const Json& e : server.events)
      if (e.value("event", "") == "sound" && e.value("name", "") == name) ++n;
    return n;
  }
  bool chat_to(const std::string& player, const std::string& text) const {
    for (const Json& e : server.events)
      if (e.value("event", "") == "chat" && e.value("player", "") == player && e.value("message", "") == text)
        return true;
    return false;
  }

  TestServer server;
  World& world;
  ChestTable& chests;
  PlayerPtr ann, bob;
};

} // namespace vk::test
