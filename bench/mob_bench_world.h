#pragma once
// A server with the mob engine over flat stone: a plain sheep type that
// never despawns, a plain physical crate type, and adding them on a grid;
// and the stone floor that the other mob benchmarks stand on.
#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk::bench {

inline constexpr const char* kSheep = "bench:sheep";
inline constexpr const char* kCrate = "bench:crate";

// An opaque stone node, and a floor of it at y = 0 over x and z from
// -`half` to `half` - 1, in a world emerged from y = -16 to 15 around it.
inline void stone_floor(Engine& engine, int half) {
  ItemDef stone;
  stone.name = "bench:stone";
  stone.groups = {{"opaque", 1}};
  engine.items.register_node(stone);
  engine.world.emerge_area({-half, -16, -half}, {half - 1, 15, half - 1});
  for (int x = -half; x < half; ++x)
    for (int z = -half; z < half; ++z) engine.world.set_node({x, 0, z}, Node{"bench:stone"});
}

struct MobWorld {
  // `settings` are added to the world's own.
  explicit MobWorld(std::vector<std::pair<std::string, std::string>> settings = {}) : engine(options(settings)) {
    engine.start(select_modules({"vkt_init", "vkt_worlds", "vkt_weather", "vkt_mobs"}), load_order_rules());
    stone_floor(engine, 64);
    // Kept from despawning, so that every round measures the same 1000.
    mobs().register_mob(kSheep, MobDefinition{Json{{"type", "animal"},
                                                   {"can_despawn", false},
                                                   {"collisionbox", {-0.4, -1, -0.4, 0.4, 0.3, 0.4}},
                                                   {"textures", {"sheep.png"}}},
                                              {}});
    EntityDef crate;
    crate.name = kCrate;
    crate.initial_properties.physical = true;
    crate.initial_properties.collisionbox = {-0.4, -1, -0.4, 0.4, 0.3, 0.4};
    crate.initial_properties.stepheight = 1.1;
    crate.on_activate = [](Entity& self, const std::string&, double) { self.set_acceleration({0, -10, 0}); };
    engine.entities.register_entity(crate);
  }
  static EngineOptions options(const std::vector<std::pair<std::string, std::string>>& settings) {
    EngineOptions o;
    o.log_to_stderr = false;
    o.random_seed = 1;
    // A block keeps 99 objects unless told otherwise; the unload round stores 100.
    o.overrides = {{"mg_name", "singlenode"}, {"server_unload_unused_data_timeout", "1000000"},
                   {"max_objects_per_block", "100"}};
    for (const auto& kv : settings) o.overrides.push_back(kv);
    return o;
  }
  Mobs& mobs() { return *engine.modules.table<Mobs>("mobs"); }
  // `count` entities on a grid of `spread` columns from (origin, origin).
  void add(const char* type, int count, int spread, int origin = -16) {
    for (int i = 0; i < count; ++i)
      engine.entities.add_entity({double(origin + i % spread) + 0.5, 2, double(origin + i / spread) + 0.5}, type);
  }
  Engine engine;
};

} // namespace vk::bench
