#pragma once
// A test server without modules whose map generator builds biome terrain
// from the full-size tables, with leaves, water and plants passing light
// (the leaves and water dimming the sun) and shining lava.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/mapgen/generator_base.h"
#include "support/test_server.h"
#include "tests/engine/mapgen/mapgen_content.h"

namespace vk::test {

struct TerrainServer {
  TestServer server;
  World& world;

  // `workers` generation threads; 0 leaves the map without a generator.
  explicit TerrainServer(int workers, std::vector<std::pair<std::string, std::string>> settings = {})
      : server(TestServerOptions{.settings = with_terrain(std::move(settings)), .start = false}),
        world(server.engine().world) {
    ItemRegistry& items = server.engine().items;
    mapgen_test::add_content(items);
    for (const char* n : {"t:leaves", "t:jungleleaves", "t:pine_needles", "t:water", "t:river_water"}) {
      ItemDef& d = *items.find_mutable(n);
      d.paramtype = ParamType::light;
      d.sunlight_propagates = false;
    }
    for (const char* n : {"t:apple", "t:junglegrass", "t:plant", "t:plant2", "t:shrub", "t:flower", "t:snow"}) {
      ItemDef& d = *items.find_mutable(n);
      d.paramtype = ParamType::light;
      d.sunlight_propagates = true;
    }
    items.find_mutable("t:lava")->light_source = 14;
    mapgen_test::add_full_tables(server.engine().mapgen.registry);
    std::vector<std::unique_ptr<ChunkGenerator>> generators;
    for (int i = 0; i < workers; ++i) generators.push_back(server.engine().mapgen.make_generator());
    world.set_chunk_generators(std::move(generators));
  }

private:
  static std::vector<std::pair<std::string, std::string>> with_terrain(
      std::vector<std::pair<std::string, std::string>> s) {
    s.insert(s.begin(), {{"mg_name", "v7"}, {"seed", "7"}});
    return s;
  }
};

} // namespace vk::test
