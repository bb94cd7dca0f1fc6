// Flying weapons in numbers: a server step with 200 flying arrows, 50 armed
// electro balls and 500 creatures in 16 loaded blocks, and the step of 50
// shotgun bursts (550 pellets) in a walled room, with the entity count back
// at its start once the pellets met the walls.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/server/engine.h"
#include "mods/module_list.h"
#include "mods/vkt_bows/vkt_bows_table.h"

namespace {

using namespace vk;

constexpr const char* kCreature = "bench:creature";

struct WeaponsWorld {
  WeaponsWorld() : engine(options()) {
    engine.start(select_modules({"default", "vkt_bows", "rangedweapons"}), load_order_rules());
    engine.world.emerge_area({0, 0, 0}, {63, 15, 63}); // 16 map blocks
    EntityDef creature;
    creature.name = kCreature;
    creature.fields = {{"_pfe_is_mob", true}};
    // Takes the punches without harm, so every round meets the same 500.
    creature.on_punch = [](Entity&, ObjectRef*, double, const ToolCapabilities*, std::optional<Vec3d>, int) {
      return true;
    };
    engine.entities.register_entity(creature);
  }
  static EngineOptions options() {
    EngineOptions o;
    o.log_to_stderr = false;
    o.random_seed = 1;
    o.manual_clock = true;
    o.emerge_around_players = false;
    o.overrides = {{"mg_name", "singlenode"}, {"server_unload_unused_data_timeout", "1000000"}};
    return o;
  }
  size_t entities() const {
    size_t n = 0;
    for (const ObjectPtr& o : engine.objects.all()) n += entity_of(o) != nullptr;
    return n;
  }
  Engine engine;
};

void BM_ArrowsBallsAndCreaturesStep(benchmark::State& state) {
  WeaponsWorld w;
  for (int i = 0; i < 500; ++i)
    w.engine.entities.add_entity({double(i % 25) * 2.5 + 1, 1, double(i / 25) * 3 + 1}, kCreature);
  for (int i = 0; i < 50; ++i)
    w.engine.entities.add_entity({double(i % 10) * 6 + 3, 2, double(i / 10) * 12 + 3}, "rangedweapons:electrogunshot");
  for (int i = 0; i < 16; ++i) w.engine.step(0.1); // the balls are armed
  VktBows& bows = *w.engine.modules.table<VktBows>("vkt_bows");
  auto arm_arrows = [&] {
    for (const ObjectPtr& o : w.engine.objects.all())
      if (o->type_name() == VktBows::kArrowEntity) w.engine.entities.remove(o);
    // High above the creatures, flying level and slow: each has a last position after one step.
    for (int i = 0; i < 200; ++i)
      bows.shoot_arrow(VktBows::kArrow, {double(i % 20) * 3 + 2, 14, double(i / 20) * 6 + 2}, {1, 0, 0}, -M_PI / 2,
                       nullptr, 2);
    w.engine.step(0.1);
  };
  double total_ms = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arm_arrows();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    w.engine.step(0.1);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  state.counters["step_ms"] = n ? total_ms / double(n) : 0;
  state.counters["entities"] = double(w.entities());
}
BENCHMARK(BM_ArrowsBallsAndCreaturesStep)->Unit(benchmark::kMillisecond);

void BM_FiftyShotgunBurstsInARoom(benchmark::State& state) {
  WeaponsWorld w;
  // A closed room 12 x 6 x 12 in solid stone, its walls thicker than a pellet's step.
  for (int x = 5; x <= 36; ++x)
    for (int y = 0; y <= 15; ++y)
      for (int z = 5; z <= 36; ++z)
        if (x < 15 || x > 26 || y < 5 || y > 10 || z < 15 || z > 26)
          w.engine.world.set_node({x, y, z}, Node{"default:stone"});
  PlayerPtr p = w.engine.players.join("gunner");
  p->set_pos({20.5, 5, 20.5});
  p->set_look(0.3, 0);
  p->inventory().list("main")->set(0, ItemStack("rangedweapons:boomstick"));
  const size_t start = w.entities();
  double total_ms = 0;
  int64_t n = 0;
  bool back_to_start = true;
  for (auto _ : state) {
    state.PauseTiming();
    p->inventory().list("main")->set(1, ItemStack("rangedweapons:shell", 50));
    p->set_wield_index(0);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) w.engine.actions.use(*p, PointedThing::nothing());
    w.engine.step(0.1);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    state.PauseTiming();
    for (int i = 0; i < 10; ++i) w.engine.step(0.1); // the pellets meet the walls
    back_to_start &= w.entities() == start;
    state.ResumeTiming();
  }
  state.counters["step_ms"] = n ? total_ms / double(n) : 0;
  state.counters["back_to_start"] = back_to_start ? 1 : 0;
}
BENCHMARK(BM_FiftyShotgunBurstsInARoom)->Unit(benchmark::kMillisecond);

} // namespace
