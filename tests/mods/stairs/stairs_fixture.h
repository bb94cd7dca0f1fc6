/*
 * Constructs a test server without starting it, so a derived fixture can pick its settings first
 * and must then call start before it uses the world, the stairs table or a player. start loads an
 * inline module named default with the materials and fuels, then the stairs, and last emerges the
 * map around the origin. The accessors read everything from the one engine inside server.
 */
#pragma once
// An engine with a few base materials registered by a small module before
// the stairs, and a player to place shapes with.
#include <gtest/gtest.h>

#include "engine/craft/craft_registry.h"
#include "engine/players/player.h"
#include "mods/stairs/stairs.h"
#include "mods/stairs/stairs_table.h"
#include "support/test_server.h"

namespace vk::test {

inline ItemDef material_node(const std::string& name, Groups groups = {}) {
  ItemDef d;
  d.name = name;
  d.type = ItemType::node;
  d.groups = std::move(groups);
  d.sound.dug = {name + "_dug", 1.0};
  return d;
}

// Registers the materials the tests use and the fuel entries the stairs read.
inline void load_test_materials(Api& api) {
  for (const char* wood : {"default:wood", "default:aspen_wood"})
    api.items().register_node(material_node(wood, {{"wood", 1}, {"flammable", 2}}));
  for (const char* stone : {"default:stone", "default:cobble", "default:glass"})
    api.items().register_node(material_node(stone, {{"cracky", 3}}));
  api.crafts().add(CraftRecipe::fuel("group:wood", 7));
  // This wood is also in group:wood, so it matches two fuel entries, 7 by group and 5 by its own
  // name.
  api.crafts().add(CraftRecipe::fuel("default:aspen_wood", 5));
}

class StairsTest : public ::testing::Test {
protected:
  explicit StairsTest(std::vector<std::pair<std::string, std::string>> settings = {})
      : server(options(std::move(settings))) {}

  static TestServerOptions options(std::vector<std::pair<std::string, std::string>> settings) {
    settings.push_back({"mg_name", "singlenode"});
    return {.settings = std::move(settings), .start = false};
  }
  void start(std::function<void(Api&)> extra = nullptr) {
    server.engine().start({{"default",
                            [extra](Api& api) {
                              load_test_materials(api);
                              if (extra) extra(api);
                            }},
                           {"stairs", load_stairs}});
    // Covers 32 nodes along each axis, -16 to 15; tests that set nodes further out must emerge
    // that area themselves.
    world().emerge_area({-16, -16, -16}, {15, 15, 15});
  }
  Engine& engine() { return server.engine(); }
  World& world() { return engine().world; }
  ItemRegistry& items() { return engine().items; }
  // Dereferences the table without a check, so it may be called only once start has loaded the
  // stairs.
  StairsTable& table() { return *engine().modules.table<StairsTable>("stairs"); }
  const ItemDef& def(const std::string& name) {
    const ItemDef* d = items().find(name);
    if (!d) throw std::runtime_error("not registered: " + name);
    return *d;
  }
  PlayerPtr player_at(Vec3d pos) {
    PlayerPtr p = engine().players.get("builder");
    // Joins only on the first call; later calls move the same player.
    if (!p) p = engine().players.join("builder");
    p->set_pos(pos);
    return p;
  }

  TestServer server;
};

} // namespace vk::test
