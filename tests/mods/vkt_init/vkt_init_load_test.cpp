/*
 * Loads vkt_init through the engine and checks its effect on two things shared by the whole
 * server: the default stack size and the random generator. The first test places it between two
 * small modules, since only registrations that come after it may change. The second compares the
 * generator with a separate one given the same seed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/core/random.h"
#include "engine/server/engine.h"
#include "mods/vkt_init/vkt_init.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// A stack_max of 0 stands for none given, which is what lets registration put in the default.
ItemDef item(const std::string& name, ItemType type, int stack_max = 0) {
  ItemDef d;
  d.name = name;
  d.type = type;
  d.stack_max = stack_max;
  return d;
}

int stack_max_of(Api& api, const std::string& name) { return api.items().find(name)->stack_max; }

} // namespace

TEST(VktInit, StackDefaultIs64ForLaterNodesAndCraftItems) {
  test::TestServer ts({.start = false});
  std::vector<ModuleDef> list = {
      {"early", [](Api& api) {
         api.items().register_node(item("early:node", ItemType::node));
         api.items().register_craftitem(item("early:craft", ItemType::craft));
       }},
      {"vkt_init", load_vkt_init},
      {"late", [](Api& api) {
         api.items().register_node(item("late:node", ItemType::node));
         api.items().register_craftitem(item("late:craft", ItemType::craft));
         api.items().register_craftitem(item("late:sixteen", ItemType::craft, 16));
         api.items().register_item(item("late:tool", ItemType::tool));
       }},
  };
  ts.engine().start(list);
  Api& api = ts.api();
  // Registered before vkt_init, so these keep the engine's default of 99.
  EXPECT_EQ(stack_max_of(api, "early:node"), 99);
  EXPECT_EQ(stack_max_of(api, "early:craft"), 99);
  EXPECT_EQ(stack_max_of(api, "late:node"), 64);
  EXPECT_EQ(stack_max_of(api, "late:craft"), 64);
  // A maximum given by the item itself wins over the new default.
  EXPECT_EQ(stack_max_of(api, "late:sixteen"), 16);
  EXPECT_EQ(stack_max_of(api, "late:tool"), 0); // tools keep their own maximum
}

TEST(VktInit, LeavesTheSharedGeneratorAsSeededOnce) {
  // With a fixed seed the sequence after loading is the seed's own.
  test::TestServer fixed({.modules = std::vector<std::string>{"vkt_init"}, .seed = 77});
  // A reference generator for the same seed: a reseed or a single draw during loading would shift
  // the sequence and break the comparison.
  PcgRandom expected;
  expected.seed(77);
  EXPECT_EQ(fixed.engine().random.seed_used(), 77u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fixed.engine().random.generator().next(), expected.next());

  // Without one the seed is the wall clock in whole seconds, taken once.
  auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  EngineOptions options;
  options.log_to_stderr = false;
  // The second may change while the engine is being built, so the seed is checked against a range
  // from before to after, not against one value.
  const auto before = now();
  Engine engine(options);
  const auto after = now();
  const uint64_t seed = engine.random.seed_used();
  EXPECT_GE(seed, uint64_t(before));
  EXPECT_LE(seed, uint64_t(after));
  // Loading comes after the seed was noted, so a second seeding by the module would be seen here
  // or in the next draw.
  engine.start({{"vkt_init", load_vkt_init}});
  EXPECT_EQ(engine.random.seed_used(), seed);
  PcgRandom clock_seeded;
  clock_seeded.seed(seed);
  EXPECT_EQ(engine.random.generator().next(), clock_seeded.next());
}
