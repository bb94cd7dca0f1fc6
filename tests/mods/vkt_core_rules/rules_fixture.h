#pragma once
// The base and extended families over an empty world at noon with the time
// standing still, a player near the middle keeping the blocks active, and a
// few stand-ins for nodes of modules this game does not load here (a sapling,
// a chest, glowstone, a sea lantern, a slab and a fence-like post).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "support/test_server.h"

namespace vk::test {

inline ItemDef stand_in(const std::string& name, Groups groups = {}) {
  ItemDef d;
  d.type = ItemType::node;
  d.name = name;
  d.groups = std::move(groups);
  return d;
}

inline void register_rule_stand_ins(Api& api) {
  ItemRegistry& items = api.items();
  ItemDef sapling = stand_in("stand_in:sapling", {{"dig_by_water", 1}, {"destroy_by_lava_flow", 1},
                                                  {"attached_node", 1}, {"non_mycelium_plant", 1}});
  sapling.drawtype = DrawType::plantlike;
  sapling.paramtype = ParamType::light;
  sapling.walkable = false;
  items.register_node(sapling);

  ItemDef chest = stand_in("stand_in:chest");
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    stack.set_name("stand_in:opened");
    return stack;
  };
  items.register_node(chest);

  ItemDef glowstone = stand_in("vkt_nether:glowstone");
  glowstone.paramtype = ParamType::light;
  glowstone.light_source = 14;
  items.register_node(glowstone);
  items.register_node(stand_in("vkt_ocean:sea_lantern"));

  ItemDef slab = stand_in("stand_in:slab", {{"slab", 1}});
  slab.drawtype = DrawType::nodebox;
  slab.node_box.type = "fixed";
  slab.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}};
  items.register_node(slab);

  ItemDef post = stand_in("stand_in:post");
  post.drawtype = DrawType::nodebox;
  post.node_box.type = "fixed";
  post.node_box.fixed = {{-0.125, -0.5, -0.125, 0.125, 0.5, 0.125}};
  items.register_node(post);
}

class RulesTest : public ::testing::Test {
protected:
  explicit RulesTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : ts(options(std::move(settings))) {
    std::vector<ModuleDef> list = select_modules({"vkt_init", "vkt_worlds", "vkt_sounds", "default", "doc",
                                                  "doc_items", "vkt_util", "vkt_core", "vkt_autogroup"});
    list.insert(list.end() - 1, ModuleDef{"stand_in", register_rule_stand_ins});
    ts.engine().start(list);
    core = ts.api().modules().table<VktCore>("vkt_core");
    world().emerge_area({-32, -32, -32}, {31, 31, 31});
    ts.engine().clock.set_time_speed(0);
    ts.engine().clock.set_time_of_day(0.5);
  }
  static TestServerOptions options(std::vector<std::pair<std::string, std::string>> settings) {
    settings.push_back({"mg_name", "singlenode"});
    return {.settings = std::move(settings), .start = false};
  }

  World& world() { return ts.api().world(); }
  ItemRegistry& items() { return ts.api().items(); }
  std::string name_at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    ASSERT_TRUE(items().registered(name)) << name;
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  void fill(const Pos& a, const Pos& b, const std::string& name) {
    for (int z = a.z; z <= b.z; ++z)
      for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) set({x, y, z}, name);
  }
  Player& join(const Pos& at = {0, 1, 0}, const std::string& name = "sam") {
    auto p = ts.api().players().join(name);
    EXPECT_NE(p, nullptr);
    p->set_pos(to_real(at));
    return *p;
  }
  // The labels of the periodic rules in registration order.
  std::vector<std::string> rule_labels() {
    std::vector<std::string> out;
    for (const PeriodicRule* r : world().node_rules().periodic_rules()) out.push_back(r->label);
    return out;
  }
  // The last registered periodic rule of that label: the base family,
  // loaded first, has a "Lava cooling" of its own. The test fails without one.
  const PeriodicRule& rule(const std::string& label) {
    const PeriodicRule* found = nullptr;
    for (const PeriodicRule* r : world().node_rules().periodic_rules())
      if (r->label == label) found = r;
    if (!found) ADD_FAILURE() << "no rule " << label;
    static const PeriodicRule none;
    return found ? *found : none;
  }
  // Runs the rule's action once on the node at `p`, as a firing would.
  void fire(const std::string& label, const Pos& p) {
    const PeriodicRule& r = rule(label);
    if (r.action) r.action(p, world().get_node(p));
  }
  // Dropped items lying within `radius` of the cell, as item strings.
  std::vector<std::string> items_near(const Pos& p, double radius = 0.9) {
    std::vector<std::string> out;
    for (const auto& obj : ts.api().objects().objects_in_radius(to_real(p), radius))
      if (const auto* e = dynamic_cast<const Entity*>(obj.get()); e && e->type_name() == kItemEntityName)
        out.push_back(item_entity::get_item(*e).to_string());
    return out;
  }
  std::vector<Json> events_of(const std::string& kind) {
    std::vector<Json> out;
    for (const Json& e : ts.events)
      if (e.value("event", "") == kind) out.push_back(e);
    return out;
  }

  TestServer ts;
  VktCore* core = nullptr;
};

} // namespace vk::test
