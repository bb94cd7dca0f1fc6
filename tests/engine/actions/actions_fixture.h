/*
 * Sets up the small world the action tests share: a few t: items, a 9 by 9 stone floor at y = 0
 * and alice on top of it. GoogleTest builds a new fixture for each test, so each one starts from
 * the same floor and items. A test adjusts registered items through def(), fills alice's hand with
 * wield() and then acts through server.cmd() or e.actions.
 */
#pragma once
// An engine without modules, a floor of test stone and one connected player
// standing on it, for the action tests.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/content/inventory_ops.h"
#include "support/test_server.h"

namespace vk::test {

inline ItemDef test_node(const std::string& name, Groups groups = {}) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.groups = std::move(groups);
  return d;
}

class ActionsTest : public ::testing::Test {
protected:
  ActionsTest() : server(TestServerOptions{.start = false}), e(server.engine()), world(e.world) {
    ItemDef stone = test_node("t:stone", {{"cracky", 3}});
    // Stone drops another item than itself, so a test can tell the drop from the node.
    stone.drop = DropSpec::of("t:cobble");
    reg(stone);
    reg(test_node("t:cobble", {{"cracky", 3}}));
    reg(test_node("t:dirt", {{"crumbly", 3}}));
    ItemDef grass = test_node("t:grass", {{"dig_immediate", 3}, {"attached_node", 1}});
    grass.walkable = false;
    grass.buildable_to = true;
    reg(grass);
    ItemDef log = test_node("t:log", {{"crumbly", 3}});
    log.paramtype2 = ParamType2::facedir;
    reg(log);
    ItemDef torch = test_node("t:torch", {{"dig_immediate", 3}, {"attached_node", 1}});
    torch.paramtype2 = ParamType2::wallmounted;
    torch.walkable = false;
    reg(torch);
    ItemDef pick;
    pick.name = "t:pick";
    pick.type = ItemType::tool;
    pick.stack_max = 1;
    ToolCapabilities caps;
    // Rating 3 is dug in 1.5 and the pick lasts 2 uses. The hand below has no cracky entry, so
    // stone needs the pick.
    caps.groupcaps["cracky"] = ToolGroupCap{{{3, 1.5}}, 2, 0};
    pick.tool_capabilities = caps;
    reg(pick);
    e.items.override_item("", [](ItemDef& hand) {
      ToolCapabilities h;
      h.groupcaps["crumbly"] = ToolGroupCap{{{3, 0.7}}, 0, 1};
      hand.tool_capabilities = h;
    });
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    for (int x = -4; x <= 4; ++x)
      for (int z = -4; z <= 4; ++z) world.set_node({x, 0, z}, Node{"t:stone"});
    alice = e.players.join("alice").get();
    alice->set_pos({0, 1, 0});
  }
  const ItemDef& reg(ItemDef d) { return e.items.register_item(std::move(d)); }
  ItemDef& def(const std::string& name) { return *e.items.find_mutable(name); }
  std::string name_at(Pos p) { return world.get_node(p).name; }
  InventoryList& main() { return *alice->inventory().list("main"); }
  // The string must parse, as the result is dereferenced unchecked.
  void wield(const std::string& item) { alice->set_wielded_item(*parse_item_string(item)); }
  std::string wielded() { return alice->wielded_item().to_string(); }

  // Keep this order: members are initialised as declared, and each reference is taken from the
  // member before it.
  TestServer server;
  Engine& e;
  World& world;
  Player* alice = nullptr;
};

} // namespace vk::test
