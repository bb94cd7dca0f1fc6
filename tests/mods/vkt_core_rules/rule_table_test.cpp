// The module's liquid, growth and soil rules: what they act on, next to
// what, how often and in which order.
#include <algorithm>

#include "rules_fixture.h"

using namespace vk;

namespace {

using RuleTable = test::RulesTest;

TEST_F(RuleTable, RulesComeInOrderWithTheirNodesNeighboursIntervalsAndChances) {
  struct Row {
    const char* label;
    std::vector<std::string> nodes, neighbours;
    double interval;
    int chance;
    bool catch_up;
  } rows[] = {
      {"Lava cooling", {"group:lava"}, {"group:water"}, 1, 1, true},
      {"Wash away dig_by_water nodes by water flow", {"group:dig_by_water"}, {"group:water"}, 1, 1, true},
      {"Destroy destroy_by_lava_flow nodes by lava flow", {"group:destroy_by_lava_flow"}, {"group:lava"}, 1, 1,
       true},
      {"Cactus growth", {"vkt_core:cactus"}, {"group:sand"}, 25, 10, true},
      {"Sugar canes growth", {"vkt_core:reeds"}, {"group:soil_sugarcane"}, 25, 10, true},
      {"Grass Block and Mycelium spread", {"vkt_core:dirt"},
       {"air", "group:grass_block_no_snow", "vkt_core:mycelium"}, 30, 20, false},
      {"Grass Block / Mycelium in darkness", {"group:spreading_dirt_type"}, {}, 8, 50, false},
      {"Turn Grass Path below solid block into Dirt", {"vkt_core:grass_path"}, {"group:solid"}, 8, 50, true},
  };
  const std::vector<std::string> labels = rule_labels();
  // The last of a label: the base family's own "Lava cooling" comes first.
  auto index_of = [&labels](const std::string& label) {
    return std::ptrdiff_t(labels.rend() - std::find(labels.rbegin(), labels.rend(), label)) - 1;
  };
  auto previous = index_of(rows[0].label);
  for (const Row& row : rows) {
    const PeriodicRule& r = rule(row.label);
    EXPECT_EQ(r.nodenames, row.nodes) << row.label;
    EXPECT_EQ(r.neighbors, row.neighbours) << row.label;
    EXPECT_EQ(r.interval, row.interval) << row.label;
    EXPECT_EQ(r.chance, row.chance) << row.label;
    EXPECT_EQ(r.catch_up, row.catch_up) << row.label;
    EXPECT_GE(index_of(row.label), previous) << row.label;
    previous = index_of(row.label);
  }
  // The vine, decay and melting rules of the same module follow them.
  EXPECT_LT(previous, index_of("Vines growth"));
}

} // namespace
