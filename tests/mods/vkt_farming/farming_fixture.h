/*
 * Starts a server with a chosen set of modules for each test and gives the test classes ways to
 * set nodes, right-click and run periodic rules by hand. The constructor starts the engine before
 * it loads the map and hooks up protection, so a test body can write nodes at once. Rules are
 * found by label and their action is called directly, so a test need not wait for game time. The
 * protection hooks share two members with the test, which fills protected_cells before acting and
 * reads violations afterwards.
 */
#pragma once
// The extended family with its farming over an empty world at noon with the
// time standing still, a player beside the field, a right-clickable stand-in
// chest and a slab, and a protection handler that refuses the cells listed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_farming/vkt_farming_table.h"
#include "support/test_server.h"

namespace vk::test {

inline void register_farming_stand_ins(Api& api) {
  ItemDef chest;
  chest.type = ItemType::node;
  chest.name = "stand_in:chest";
  chest.on_rightclick = [](Pos, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
    // The new name shows the caller that the chest's own handler ran and not the placing of the
    // held item.
    stack.set_name("stand_in:opened");
    return stack;
  };
  api.items().register_node(chest);
  ItemDef slab;
  slab.type = ItemType::node;
  slab.name = "stand_in:slab";
  slab.groups = {{"slab", 1}};
  slab.drawtype = DrawType::nodebox;
  slab.node_box.type = "fixed";
  // The box fills the lower half of the cell, with its top at height 0.
  slab.node_box.fixed = {{-0.5, -0.5, -0.5, 0.5, 0, 0.5}};
  api.items().register_node(slab);
}

class FarmingTest : public ::testing::Test {
public:
  explicit FarmingTest(std::vector<std::pair<std::string, std::string>> settings = {},
                       std::vector<std::string> extra_modules = {}, std::string world_dir = "")
      : ts(TestServerOptions{.settings = with_singlenode(std::move(settings)), .world_dir = std::move(world_dir),
                             .start = false}) {
    std::vector<std::string> names{"vkt_init", "vkt_worlds", "vkt_sounds", "default",    "doc",
                                   "doc_items", "vkt_util",  "vkt_core",   "hudbars",    "vkt_hunger",
                                   "vkt_farming", "vkt_autogroup"};
    names.insert(names.end(), extra_modules.begin(), extra_modules.end());
    std::vector<ModuleDef> list = select_modules(names);
    list.insert(list.end() - 2, ModuleDef{"stand_in", register_farming_stand_ins});
    ts.engine().start(list, load_order_rules());
    farming = find_vkt_farming(ts.api());
    world().emerge_area({-32, -32, -32}, {31, 31, 31});
    ts.engine().clock.set_time_speed(0);
    ts.engine().clock.set_time_of_day(0.5);
    // The name of the player is ignored, so a listed cell is refused to everybody.
    world().set_protection_handler([this](const Pos& p, const std::string&) { return protected_cells.count(p) != 0; });
    world().set_protection_reporter([this](const Pos& p, const std::string& who) { violations.push_back({p, who}); });
  }
  // It is static because it runs while the members are still being built.
  static std::vector<std::pair<std::string, std::string>> with_singlenode(
      std::vector<std::pair<std::string, std::string>> settings) {
    settings.push_back({"mg_name", "singlenode"});
    return settings;
  }

  World& world() { return ts.api().world(); }
  ItemRegistry& items() { return ts.api().items(); }
  std::string name_at(const Pos& p) { return world().get_node(p).name; }
  void set(const Pos& p, const std::string& name, uint8_t param2 = 0) {
    // A misspelt name fails here with its text. A failed assertion leaves this helper but not the
    // calling test, which goes on.
    ASSERT_TRUE(items().registered(name)) << name;
    ASSERT_TRUE(world().set_node(p, Node{name, 0, param2})) << name;
  }
  std::string meta(const Pos& p, const std::string& key) {
    const NodeMeta* m = world().find_meta(p);
    // A cell without metadata reads as empty text, so a test can compare it like a stored value.
    return m ? m->get_string(key) : "";
  }
  Player& join(const Pos& at = {0, 1, 2}, const std::string& name = "sam") {
    auto p = ts.api().players().join(name);
    EXPECT_NE(p, nullptr);
    p->set_pos(to_real(at));
    return *p;
  }
  // The player right-clicks the face of `under` towards `above` with the stack.
  ItemStack place(Player& p, ItemStack stack, const Pos& under, const Pos& above) {
    const ItemDef* def = items().find(stack.name());
    EXPECT_TRUE(def && def->on_place) << stack.name();
    // An item without a place handler has already failed the test above; giving the stack back
    // unchanged avoids calling an empty function.
    if (!def || !def->on_place) return stack;
    return def->on_place(std::move(stack), &p, PointedThing::node(under, above));
  }
  const PeriodicRule& rule(const std::string& label) {
    for (const PeriodicRule* r : world().node_rules().periodic_rules())
      if (r->label == label) return *r;
    ADD_FAILURE() << "no rule " << label;
    // The function must return a reference even after a failure. This empty rule outlives the
    // call, and fire() skips it because it has no action.
    static const PeriodicRule none;
    return none;
  }
  // Runs the rule's action once on the node at `p`, as a firing would.
  void fire(const std::string& label, const Pos& p) {
    const PeriodicRule& r = rule(label);
    if (r.action) r.action(p, world().get_node(p));
  }

  TestServer ts;
  VktFarming* farming = nullptr;
  std::set<Pos> protected_cells;
  std::vector<std::pair<Pos, std::string>> violations;
};

} // namespace vk::test
