// The creature module's spawn veto: opaque ground or a liquid, and never a
// monster on mycelium.
#include "engine/map/world.h"
#include "mods/mobs_qd/mobs_qd_files.h"
#include "qd_fixture.h"

namespace vk::test {
namespace {

class QdSpawnCheck : public QdTest {
protected:
  QdSpawnCheck() {
    auto node = [this](const std::string& name, Groups groups, LiquidType liquid = LiquidType::none) {
      ItemDef d;
      d.name = name;
      d.groups = std::move(groups);
      d.liquidtype = liquid;
      if (liquid != LiquidType::none) d.walkable = false;
      ts.api().items().register_node(d);
    };
    node("vkt_core:mycelium", {{"opaque", 1}});
    node("vkt_core:mycelium_snow", {{"opaque", 1}});
    node("test:leaves", {});
    node("test:shaded", {{"opaque", 0}});
    node("test:pond", {}, LiquidType::source);
    node("test:stream", {}, LiquidType::flowing);
    register_mob("test:zombie", {{"type", "monster"}});
    register_mob("test:cow", {{"type", "animal"}});
  }
  bool refused(const std::string& node, const std::string& mob) {
    return mobs().spawn_abm_check({0, 0, 0}, Node{node}, mob);
  }
};

TEST_F(QdSpawnCheck, OpaqueGroundOrALiquidAndNoMonsterOnMycelium) {
  struct Case {
    const char* node;
    bool monster_refused, animal_refused;
  };
  const Case cases[] = {
      {"test:stone", false, false},           {"vkt_core:mycelium", true, false},
      {"vkt_core:mycelium_snow", true, false}, {"test:glass", true, true},
      {"test:leaves", true, true},            {"test:shaded", true, true},
      {"test:pond", false, false},            {"test:stream", false, false},
      {"test:unknown_node", true, true},      {"air", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refused(c.node, "test:zombie"), c.monster_refused) << c.node;
    EXPECT_EQ(refused(c.node, "test:cow"), c.animal_refused) << c.node;
  }
  // A name that is no mob type is not taken for a monster.
  EXPECT_FALSE(refused("vkt_core:mycelium", "test:nobody"));
}

// The spawn rules consult the veto at every attempt, also rules registered
// before it was replaced.
TEST_F(QdSpawnCheck, TheRulesAskTheVeto) {
  fill({-2, 0, -2}, {2, 0, 2}, "test:glass");
  ts.api().world().set_node({0, 0, 0}, Node{"test:stone"});
  ts.cmd("time 0.5");
  mobs().spawn_specific("test:cow", {"test:stone", "test:glass"}, {"air"}, 0, 15, 30, 1, 5, -31000, 31000);
  ASSERT_EQ(ts.cmd("rule test:cow spawning 1,0,0")["ok"], true);
  EXPECT_TRUE(ts.log.contains("vetoed by spawn_abm_check!"));
  EXPECT_TRUE(ts.cmd("objects 1,1,0 2")["objects"].empty());
  ASSERT_EQ(ts.cmd("rule test:cow spawning 0,0,0")["ok"], true);
  EXPECT_EQ(ts.cmd("objects 0,1,0 2")["objects"].size(), 1u);
}

} // namespace
} // namespace vk::test
