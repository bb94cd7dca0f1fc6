#pragma once
// A server with the extended family over an emptied, sunlit patch of world
// that stays active while the test drives the clock. The map generator kind
// is chosen per test ("v6" switches the saplings grown alone to the
// procedural builders).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/clock.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "support/test_server.h"

namespace vk::test {

// A soil of rating 1, like the extended farmland; and a vine like the climbing
// nodes' (the huge jungle trees carry vines).
inline void register_tree_stand_ins(Api& api) {
  ItemDef farmland;
  farmland.type = ItemType::node;
  farmland.name = "stand_in:farmland";
  farmland.groups = {{"soil_sapling", 1}};
  api.items().register_node(farmland);
  if (!api.items().registered("vkt_core:vine")) {
    ItemDef vine;
    vine.type = ItemType::node;
    vine.name = "vkt_core:vine";
    vine.paramtype = ParamType::light;
    vine.paramtype2 = ParamType2::wallmounted;
    vine.walkable = false;
    api.items().register_node(vine);
  }
}

class TreesTest : public ::testing::Test {
protected:
  explicit TreesTest(const std::string& mg_name = "singlenode")
      : ts({.settings = {{"mg_name", mg_name}}, .start = false}) {
    std::vector<ModuleDef> list = select_modules(
        {"vkt_init", "vkt_worlds", "vkt_sounds", "doc", "doc_items", "vkt_util", "vkt_core", "vkt_autogroup"});
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_tree_stand_ins});
    ts.engine().start(list);
    core = ts.api().modules().table<VktCore>("vkt_core");
    ts.api().clock().set_time_of_day(0.5);
    ts.api().clock().set_time_speed(0); // noon for as long as a test runs
    // One generation chunk, emptied whatever the generator made of it.
    world().emerge_area({-32, -32, -32}, {47, 47, 47});
    VoxelBuffer empty = world().read_area({-32, -32, -32}, {47, 47, 47});
    std::fill(empty.content.begin(), empty.content.end(), CONTENT_AIR);
    world().write_area(empty);
    world().set_active_positions_source([] { return std::vector<Vec3d>{{0, 0, 0}}; });
  }
  World& world() { return ts.api().world(); }
  std::string at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  // A sapling on its soil.
  void plant(const Pos& p, const std::string& sapling, const std::string& soil = "vkt_core:dirt_with_grass") {
    set(p - Pos{0, 1, 0}, soil);
    set(p, sapling);
  }
  int64_t stage(const Pos& p) {
    const NodeMeta* meta = world().find_meta(p);
    return meta ? meta->get_int("stage") : 0;
  }
  void set_stage(const Pos& p, int64_t s) { world().meta_for_write(p)->set_int("stage", s); }
  bool grow(const Pos& p) { return core->grow_sapling(p, world().get_node(p)); }
  // The cells of the box holding one of the names.
  std::vector<Pos> find(const Pos& a, const Pos& b, const std::vector<std::string>& names) {
    return world().find_nodes_in_area(a, b, names).positions;
  }

  TestServer ts;
  VktCore* core = nullptr;
};

} // namespace vk::test
