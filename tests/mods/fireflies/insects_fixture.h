/*
 * Builds the server that the insect tests share and gives them short ways to set nodes, read them
 * and place items. Construction goes in a fixed order: start the modules, freeze the clock, load
 * and empty the area, then let the player join.
 */
#pragma once
// A server with the base modules and both insect modules over a cleared,
// loaded patch at noon, a player there, and opaque lamps for exact light.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "mods/vessels/vessels.h"
#include "support/test_server.h"

namespace vk::test {

// Lamps are registered for light 9 to 14 only, which limits what dark_cell can ask for.
inline void register_insect_stand_ins(Api& api) {
  for (int light = 9; light <= 14; ++light) {
    ItemDef lamp;
    lamp.type = ItemType::node;
    lamp.name = "stand_in:lamp" + std::to_string(light);
    lamp.light_source = light;
    api.items().register_node(lamp);
  }
}

class InsectsTest : public ::testing::Test {
protected:
  explicit InsectsTest(std::vector<std::pair<std::string, std::string>> settings = {},
                       std::vector<std::string> extra = {})
      : ts(TestServerOptions{.settings = std::move(settings), .start = false}) {
    std::vector<std::string> names = {"vkt_init", "vkt_sounds", "default", "crafting", "creative",
                                      "farming",  "flowers",    "butterflies", "fireflies"};
    std::vector<ModuleDef> list = select_modules(names);
    list.push_back(ModuleDef{"stand_in", register_insect_stand_ins});
    // Only "vessels" is known here; other names are skipped silently.
    for (const std::string& e : extra)
      if (e == "vessels") list.push_back(ModuleDef{"vessels", load_vessels});
    ts.engine().start(list);
    ts.api().clock().set_time_of_day(0.5);
    // With the clock stopped, daylight stays the same however long a test runs.
    ts.api().clock().set_time_speed(0);
    world().emerge_area({-32, -32, -32}, {47, 47, 47});
    VoxelBuffer empty = world().read_area({-32, -32, -32}, {47, 47, 47});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    world().write_area(empty);
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  World& world() { return ts.api().world(); }
  // A failed ASSERT leaves this helper but not the test that called it.
  void set(Pos p, const std::string& name) { ASSERT_TRUE(world().set_node(p, Node{name, 0, 0})) << name; }
  std::string at(Pos p) { return world().get_node(p).name; }
  void fill(Pos a, Pos b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) set({x, y, z}, name);
  }
  // A closed stone cell lit only by a lamp in its wall: `light` inside (0: dark).
  void dark_cell(Pos p, int light) {
    fill(p - Pos{1, 1, 1}, p + Pos{1, 1, 1}, "default:stone");
    set(p, "air");
    // Light drops by one from the lamp to the cell, so light 10 needs the lamp of 11. That allows
    // 0 or 8 to 13.
    if (light > 0) set(p + Pos{1, 0, 0}, "stand_in:lamp" + std::to_string(light + 1));
  }
  void protect(std::set<Pos> cells) {
    world().set_protection_handler([cells](const Pos& p, const std::string&) { return cells.count(p) != 0; });
  }
  // Returns what is left in the hand, so a count of 2 after "... 3" means that one was placed. The
  // string must parse, since its result is used unchecked.
  ItemStack place(const std::string& stack, Pos under, Pos face = {0, 1, 0}) {
    player->set_pos(to_real(under) + Vec3d{0, 0, 2});
    player->set_wielded_item(*parse_item_string(stack));
    ts.api().actions().place(*player, PointedThing::node(under, under + face));
    return player->wielded_item();
  }

  // Declared before the player, so it is destroyed after it and the player's handle is released
  // first.
  TestServer ts;
  PlayerPtr player;
};

} // namespace vk::test
