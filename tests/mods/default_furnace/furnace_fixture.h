#pragma once
// A server with the base module (and, when asked, the inventory screens), an
// empty loaded patch of world around the origin, a furnace at the origin and
// a player next to it who moves items in and out through the engine's
// inventory actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/default/default_table.h"
#include "support/test_server.h"

namespace vk::test {

inline std::vector<std::string> base_modules() { return {"vkt_init", "default"}; }

class FurnaceTest : public ::testing::Test {
protected:
  explicit FurnaceTest(std::vector<std::string> modules = base_modules())
      : server(TestServerOptions{.modules = std::move(modules)}),
        world(server.api().world()),
        table(*server.api().modules().table<DefaultTable>("default")) {
    world.emerge_area({-16, -16, -16}, {15, 15, 15});
    VoxelBuffer empty = world.read_area({-16, -16, -16}, {15, 15, 15});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    world.write_area(empty);
    ann = server.api().players().join("ann");
    ann->set_pos({0, 0, 2});
    EXPECT_TRUE(world.set_node(kAt, Node{"default:furnace", 0, 2}));
  }

  // Moves the whole stack of main slot `slot` into a furnace list; answers
  // how many items went in.
  int put(const std::string& list, ItemStack stack, int slot = 0) {
    main().set(slot, std::move(stack));
    return server.api().actions().move(*ann, {"main", node_list(list), slot, 0, 0}).moved;
  }
  // Moves a furnace slot into main slot `slot`.
  int take(const std::string& list, int index = 0, int slot = 20) {
    return server.api().actions().move(*ann, {node_list(list), "main", index, slot, 0}).moved;
  }
  static std::string node_list(const std::string& list) { return "node:0,0,0:" + list; }
  InventoryList& main() { return *ann->inventory().list("main"); }

  const NodeMeta& meta() const {
    const NodeMeta* m = world.find_meta(kAt);
    EXPECT_NE(m, nullptr);
    static const NodeMeta none;
    return m ? *m : none;
  }
  ItemStack slot(const std::string& list, int index = 0) const {
    const InventoryList* l = meta().inventory().list(list);
    return l ? l->get(index) : ItemStack();
  }
  // Items of one name over the output list.
  int output_count(const std::string& name) const {
    int n = 0;
    if (const InventoryList* dst = meta().inventory().list("dst"))
      for (const ItemStack& s : dst->stacks())
        if (s.name() == name) n += s.count();
    return n;
  }
  std::string infotext() const { return meta().get_string("infotext"); }
  std::string form() const { return meta().get_string("formspec"); }
  std::string node() const { return world.get_node(kAt).name; }
  const ItemDef& def(const std::string& name) { return *server.api().items().find(name); }

  static constexpr Pos kAt{0, 0, 0};
  TestServer server;
  World& world;
  DefaultTable& table;
  PlayerPtr ann;
};

} // namespace vk::test
