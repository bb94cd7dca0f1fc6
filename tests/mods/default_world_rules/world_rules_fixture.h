#pragma once
// An engine whose "default" module registers a handful of base nodes and the
// world rules, in a world of air from -16 to 31 on each axis, at noon with the time
// standing still, and a player in the middle so that those blocks are active.
#include <gtest/gtest.h>

#include <memory>

#include "engine/modules/modules.h"
#include "mods/default/default_table.h"
#include "mods/default/world_rules.h"
#include "support/test_server.h"

namespace vk::test {

inline ItemDef solid(const std::string& name, Groups groups = {}) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.groups = std::move(groups);
  return d;
}

// A node that light and sunlight pass, like a plant or glass.
inline ItemDef clear(const std::string& name, Groups groups = {}) {
  ItemDef d = solid(name, std::move(groups));
  d.paramtype = ParamType::light;
  d.sunlight_propagates = true;
  d.walkable = false;
  return d;
}

// A liquid that does not flow (no flowing form), so the tests' cells stay put.
inline ItemDef still_liquid(const std::string& name, Groups groups) {
  ItemDef d = solid(name, std::move(groups));
  d.paramtype = ParamType::light;
  d.walkable = false;
  d.liquidtype = LiquidType::source;
  return d;
}

inline void load_test_nodes(Api& api) {
  ItemRegistry& items = api.items();
  for (const char* n : {"default:stone", "default:obsidian", "default:cobble", "default:mossycobble",
                        "default:dirt", "walls:cobble", "walls:mossycobble"})
    items.register_node(solid(n));
  items.register_node(solid("default:sand", {{"sand", 1}}));
  for (const char* n : {"default:dirt_with_grass", "default:dirt_with_dry_grass", "default:dirt_with_snow"})
    items.register_node(solid(n, {{"spreading_dirt_type", 1}}));
  items.register_node(still_liquid("default:water_source", {{"water", 3}, {"cools_lava", 1}}));
  items.register_node(still_liquid("default:lava_source", {{"lava", 3}}));
  ItemDef flowing = still_liquid("default:lava_flowing", {{"lava", 3}});
  flowing.liquidtype = LiquidType::flowing;
  items.register_node(flowing);
  items.register_node(clear("default:cactus"));
  items.register_node(clear("default:papyrus"));
  items.register_node(clear("default:grass_1", {{"grass", 1}}));
  items.register_node(clear("default:dry_grass_1", {{"dry_grass", 1}}));
  items.register_node(clear("default:snow"));
  items.register_node(clear("default:glass"));
  items.register_node(clear("test:fire", {{"igniter", 1}}));
  for (const char* n : {"stairs:stair_cobble", "stairs:stair_mossycobble", "stairs:slab_cobble",
                        "stairs:slab_mossycobble"}) {
    ItemDef d = clear(n);
    d.sunlight_propagates = false;
    d.paramtype2 = ParamType2::facedir;
    items.register_node(d);
  }
  ItemDef stick;
  stick.name = "default:stick";
  stick.groups = {{"flammable", 2}};
  items.register_craftitem(stick);
}

class WorldRulesTest : public ::testing::Test {
protected:
  explicit WorldRulesTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : server(options(std::move(settings))) {
    server.engine().start({{"default", [](Api& api) {
                              load_test_nodes(api);
                              auto& table = api.modules().set_table("default", std::make_shared<DefaultTable>(api));
                              register_world_rules(table);
                              register_item_burning(api);
                            }}});
    world().emerge_area({-16, -16, -16}, {31, 31, 31});
    server.engine().clock.set_time_speed(0);
    server.engine().clock.set_time_of_day(0.5);
    server.engine().players.join("watcher")->set_pos({8, 8, 8});
  }
  static TestServerOptions options(std::vector<std::pair<std::string, std::string>> settings) {
    settings.push_back({"mg_name", "singlenode"});
    settings.push_back({"active_block_range", "1"});
    return {.settings = std::move(settings), .start = false};
  }
  Engine& engine() { return server.engine(); }
  World& world() { return engine().world; }
  // The base table, which holds the growth and cooling actions.
  DefaultTable& actions() { return *engine().modules.table<DefaultTable>("default"); }
  void set(Pos p, const std::string& name, uint8_t param2 = 0) { ASSERT_TRUE(world().set_node(p, {name, 0, param2})); }
  std::string name_at(Pos p) { return world().get_node(p).name; }
  // The number of the given cells now holding `name`.
  int count(const std::vector<Pos>& cells, const std::string& name) {
    int n = 0;
    for (const Pos& p : cells) n += name_at(p) == name;
    return n;
  }

  TestServer server;
};

} // namespace vk::test
