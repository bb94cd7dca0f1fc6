// Swimmers on land and in water, and the height bands of the spawn rules.
#include "engine/map/world.h"
#include "creature_fixture.h"

namespace vk::test {
namespace {

class WaterCreatures : public CreatureTest {
protected:
  explicit WaterCreatures(TestServerOptions options = creature_options()) : CreatureTest(std::move(options)) {}
  // Runs a creature's rule on a spawn node whose cell above lies at `y`.
  bool spawns_at(const std::string& creature, const std::string& node, int y) {
    // The spawn node sits one below the height under test, because the cell above it is the one
    // the band is about: for y = -16 the node is at -17 and the cells filled above it are -16 to
    // -14.
    const Pos n{0, y - 1, 0};
    const std::string around = node == "default:water_source" ? node : "air";
    ts.cmd("emerge 0," + std::to_string(y - 2) + ",0 0," + std::to_string(y + 3) + ",0");
    ts.api().world().set_node(n, Node{node});
    for (int up = 1; up <= 3; ++up) ts.api().world().set_node(n + Pos{0, up, 0}, Node{around});
    ts.api().world().set_node(n + Pos{1, 0, 0}, Node{around});
    // Creatures left by an earlier case are removed first, because the result is read as a count
    // of exactly one.
    remove_all("mobs_qd:" + creature);
    ts.cmd("rule mobs_qd:" + creature + " spawning 0," + std::to_string(n.y) + ",0");
    return count_of("mobs_qd:" + creature) == 1;
  }
};

TEST_F(WaterCreatures, ASquidOnLandFlopsAndStandsAgainInWater) {
  ground();
  uint64_t squid = add("mobs_qd:squid", {0.5, 1, 0.5});
  ts.cmd("step 0.1");
  Mob on_land = mob(squid);
  mobs().behaviour.follow_flop(on_land);
  EXPECT_EQ(on_land.text("state"), "flop");
  EXPECT_EQ(on_land.object.velocity(), (Vec3d{0, -5, 0}));

  // The pool covers y 1 to 4 and the squid is put at y 2, with water above and below it. Both
  // changes have to come before the step, which is what refreshes the surroundings the behaviour
  // reads.
  fill({-3, 1, -3}, {3, 4, 3}, "default:water_source");
  ts.cmd("setobj " + std::to_string(squid) + " pos=0.5,2,0.5 vel=0,0,0");
  ts.cmd("step 1"); // the next environment tick sees the water
  Mob in_water = mob(squid);
  mobs().behaviour.follow_flop(in_water);
  EXPECT_EQ(in_water.text("state"), "stand");
}

TEST_F(WaterCreatures, EachRuleSpawnsOnlyInItsHeightBand) {
  struct Case {
    const char* creature;
    const char* node;
    int y;
    bool spawns;
  };
  // Rows probe the edges of a band, the last height that spawns against the next one that does
  // not. The squid is held at both ends, 0 and -16, and so is the blaze, at -3000 and -3369; the
  // two guardians are tested only at the top and the llama only at the bottom.
  const Case cases[] = {
      {"squid", "default:water_source", 0, true},     {"squid", "default:water_source", -16, true},
      {"squid", "default:water_source", 1, false},    {"squid", "default:water_source", -17, false},
      {"guardian", "default:water_source", -10, true}, {"guardian", "default:water_source", -9, false},
      {"guardian_elder", "default:water_source", -18, true},
      {"guardian_elder", "default:water_source", -17, false},
      {"llama", "default:dirt_with_dry_grass", 15, true}, {"llama", "default:dirt_with_dry_grass", 14, false},
      {"blaze", "vkt_nether:nether_brick", -3000, true},  {"blaze", "vkt_nether:nether_brick", -2999, false},
      {"blaze", "vkt_nether:nether_brick", -3369, true},  {"blaze", "vkt_nether:nether_brick", -3370, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(spawns_at(c.creature, c.node, c.y), c.spawns) << c.creature << " at " << c.y;
}

class RaisedSea : public WaterCreatures {
protected:
  RaisedSea() : WaterCreatures(creature_options({{"water_level", "10"}})) {}
};

// Each edge lies 10 higher than in the table above: squid 0 becomes 10, guardian -10 becomes 0,
// llama 15 becomes 25.
TEST_F(RaisedSea, TheBandsFollowTheWaterLevel) {
  EXPECT_TRUE(spawns_at("squid", "default:water_source", 10));
  EXPECT_FALSE(spawns_at("squid", "default:water_source", 11));
  EXPECT_TRUE(spawns_at("guardian", "default:water_source", 0));
  EXPECT_FALSE(spawns_at("guardian", "default:water_source", 1));
  EXPECT_FALSE(spawns_at("llama", "default:dirt_with_dry_grass", 24));
  EXPECT_TRUE(spawns_at("llama", "default:dirt_with_dry_grass", 25));
}

} // namespace
} // namespace vk::test
