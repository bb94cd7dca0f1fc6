// Boats and carts: 100 carts at full speed, each on its own straight track
// of 1000 powered rails, and 500 boats on a lake with 100 of them driven in
// circles. Each measures one server step.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/string_warnings.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/engine.h"
#include "mods/carts/cart_entity.h"
#include "mods/module_list.h"

namespace {

using namespace vk;

EngineOptions options() {
  EngineOptions o;
  o.log_to_stderr = false;
  o.random_seed = 1;
  o.mods_dir = VOXELKIT_MODS_DIR;
  o.emerge_around_players = false;
  o.overrides = {{"mg_name", "singlenode"}, {"server_unload_unused_data_timeout", "1000000"}};
  return o;
}

void fill(Engine& e, Pos a, Pos b, const std::string& name) {
  for (int x = a.x; x <= b.x; ++x)
    for (int y = a.y; y <= b.y; ++y)
      for (int z = a.z; z <= b.z; ++z) e.world.set_node({x, y, z}, Node{name, 0, 0});
}

void BM_Carts100FullSpeedOnLongTracks(benchmark::State& state) {
  Engine e(options());
  e.start(select_modules({"player_api", "default", "creative", "carts"}), load_order_rules());
  constexpr int kCarts = 100, kRails = 1000;
  e.world.emerge_area({0, -16, 0}, {kRails, 15, 2 * kCarts});
  std::vector<ObjectPtr> carts;
  for (int i = 0; i < kCarts; ++i) {
    fill(e, {0, 0, 2 * i}, {kRails - 1, 0, 2 * i}, "carts:powerrail");
    ObjectPtr cart = e.entities.add_entity({1, 0, double(2 * i)}, kCartEntity);
    e.entities.punch(*cart, nullptr, 1, nullptr); // sets off along +x
    carts.push_back(cart);
  }
  for (int i = 0; i < 20; ++i) e.step(0.1); // up to 7
  for (auto _ : state) e.step(0.1);
  state.counters["speed"] = carts[0]->velocity().x;
  state.counters["x"] = carts[0]->pos().x;
}
// 1000 steps of 0.1 s take a cart at 7 from x 15 to about 715: still on its track.
BENCHMARK(BM_Carts100FullSpeedOnLongTracks)->Unit(benchmark::kMillisecond)->Iterations(1000);

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
void BM_Boats500OnALake100Driven(benchmark::State& state) {
  Engine e(options());
  e.start(select_modules({"player_api", "default", "creative", "boats"}), load_order_rules());
  constexpr int kSide = 120;
  e.world.emerge_area({0, -16, 0}, {kSide, 15, kSide});
  fill(e, {0, -1, 0}, {kSide, -1, kSide}, "default:stone");
  fill(e, {0, 0, 0}, {kSide, 0, kSide}, "default:water_source");
  std::vector<ObjectPtr> boats;
  for (int i = 0; i < 500; ++i)
    boats.push_back(e.entities.add_entity({10.0 + 4 * (i % 25), 0.5, 10.0 + 4 * (i / 25)}, "boats:boat"));
  for (int i = 0; i < 100; ++i) {
    PlayerPtr p = e.players.join("p" + std::to_string(i));
    p->set_pos(boats[i * 5]->pos());
    e.entities.right_click(*boats[i * 5], p.get());
    PlayerControls keys;
    keys.up = keys.left = true; // circles of about 5.5 nodes
    p->set_controls(keys);
  }
  for (int i = 0; i < 50; ++i) e.step(0.1);
  for (auto _ : state) e.step(0.1);
  state.counters["driven_speed"] = boats[0]->velocity().length();
}
VK_GCC_STRING_FALSE_POSITIVES_ON
BENCHMARK(BM_Boats500OnALake100Driven)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
