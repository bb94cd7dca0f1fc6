#pragma once
// A server with the extended family and both flower modules over a cleared,
// loaded patch of world at noon, a player standing there, stand-in lamps for
// exact light and a node that takes a right-click.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "support/test_server.h"

namespace vk::test {

inline const Pos kUp{0, 1, 0};

inline void register_flower_stand_ins(Api& api) {
  ItemRegistry& items = api.items();
  for (int light : {8, 9}) {
    ItemDef lamp;
    lamp.type = ItemType::node;
    lamp.name = "stand_in:lamp" + std::to_string(light);
    // Opaque, so only its own light reaches the cells beside it.
    lamp.light_source = light;
    items.register_node(lamp);
  }
  ItemDef chest;
  chest.type = ItemType::node;
  chest.name = "stand_in:chest";
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    stack.take(1);
    return stack;
  };
  items.register_node(chest);
}

class FlowersTest : public ::testing::Test {
protected:
  explicit FlowersTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : ts(TestServerOptions{.settings = std::move(settings), .start = false}) {
    std::vector<ModuleDef> list =
        select_modules({"vkt_init", "vkt_worlds", "vkt_sounds", "default", "crafting", "creative", "flowers", "doc",
                        "doc_items", "vkt_util", "vkt_core", "vkt_flowers", "vkt_autogroup"});
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_flower_stand_ins});
    ts.engine().start(list);
    ts.api().clock().set_time_of_day(0.5);
    ts.api().clock().set_time_speed(0);
    world().emerge_area({-32, -32, -32}, {47, 47, 47});
    VoxelBuffer empty = world().read_area({-32, -32, -32}, {47, 47, 47});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    world().write_area(empty);
    world().set_active_positions_source([] { return std::vector<Vec3d>{{0, 0, 0}}; });
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  World& world() { return ts.api().world(); }
  ItemRegistry& items() { return ts.api().items(); }
  void set(Pos p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  std::string at(Pos p) { return world().get_node(p).name; }
  uint8_t param2_at(Pos p) { return world().get_node(p).param2; }
  void fill(Pos a, Pos b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) set({x, y, z}, name);
  }
  void protect(std::set<Pos> cells) {
    world().set_protection_handler([cells](const Pos& p, const std::string&) { return cells.count(p) != 0; });
    world().set_protection_reporter([this](const Pos& p, const std::string&) { violations.push_back(p); });
  }
  // Places the stack as the player would, clicking the face of `under`
  // toward `under + face`; answers the wielded stack afterwards.
  ItemStack place(const std::string& stack, Pos under, Pos face = kUp) {
    player->set_pos(to_real(under) + Vec3d{0, 0, 2}); // within reach
    player->set_wielded_item(*parse_item_string(stack));
    ts.api().actions().place(*player, PointedThing::node(under, under + face));
    return player->wielded_item();
  }
  // Item strings of the dropped items within two nodes of the cell.
  std::vector<std::string> dropped_near(Pos p) {
    std::vector<std::string> out;
    for (const auto& obj : ts.engine().entities.objects_in_radius(to_real(p), 2))
      if (Entity* e = entity_of(obj); e && !obj->removed()) out.push_back(item_entity::get_item(*e).to_string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // How many of the item the player's main list holds.
  int held(const std::string& name) {
    int n = 0;
    if (const InventoryList* main = player->inventory().list("main"))
      for (const ItemStack& s : main->stacks())
        if (s.name() == name) n += s.count();
    return n;
  }
  void clear_main() {
    if (InventoryList* main = player->inventory().list("main"))
      for (ItemStack& s : main->stacks()) s = ItemStack();
  }
  const PeriodicRule& rule(const std::string& label) {
    for (const PeriodicRule* r : world().node_rules().periodic_rules())
      if (r->label == label) return *r;
    throw std::runtime_error("no rule " + label);
  }

  TestServer ts;
  PlayerPtr player;
  std::vector<Pos> violations;
};

class CreativeFlowersTest : public FlowersTest {
protected:
  CreativeFlowersTest() : FlowersTest({{"creative_mode", "true"}}) {}
};

} // namespace vk::test
