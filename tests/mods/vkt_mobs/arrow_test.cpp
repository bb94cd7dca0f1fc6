// Mob arrows: the switch, the life limit, node hits on walkable nodes only
// and object hits that skip the shooter and other arrows of the kind.
#include "engine/objects/entity.h"
#include "engine/players/player_manager.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Registers one arrow kind whose three hit callbacks append a line to a shared list. A test shoots
// with shoot(), steps the server and reads that list to learn what was struck and in what order.
// Arrows get their switch, shooter and velocity over the console before the next step runs.
class ArrowTest : public MobTest {
protected:
  ArrowTest() {
    ground();
    // The arrow drops an item under its own name, so a craft item called test:dart has to exist.
    ItemDef dart;
    dart.name = "test:dart";
    ts.api().items().register_craftitem(dart);
    ArrowDefinition def;
    // shoot() sets a velocity of its own on the arrow afterwards.
    def.velocity = 6;
    def.drop = true;
    def.tail = 1;
    def.tail_texture = "dart_tail.png";
    def.hit_player = [this](Entity&, ObjectRef& o) { hits.push_back("player " + o.player_name()); };
    def.hit_mob = [this](Entity&, ObjectRef& o) { hits.push_back("mob " + std::to_string(o.id())); };
    def.hit_node = [this](Entity&, const Pos& p, const std::string& node) {
      hits.push_back("node " + node + " " + pos_to_string(p));
    };
    mobs().register_arrow("test:dart", def);
    register_mob("test:skeleton", {{"type", "monster"}});
  }
  // An arrow shot by `shooter` (0: nobody) from pos with velocity vel.
  uint64_t shoot(Vec3d pos, Vec3d vel, uint64_t shooter = 0) {
    // All the fields must be set before the server steps again, because an arrow without its
    // switch is removed at its first step.
    uint64_t id = add("test:dart", pos);
    ts.cmd("entityset " + std::to_string(id) + " switch 1");
    // The owner is kept as the object's identity, not its numeric id, and the inner quotes make
    // the value a JSON string.
    if (shooter)
      ts.cmd("entityset " + std::to_string(id) + " owner_id \"" +
             ts.api().objects().get(shooter)->identity() + "\"");
    ts.cmd("setobj " + std::to_string(id) + " vel=" + pos_to_string(vel));
    return id;
  }
  std::vector<std::string> hits;
};

TEST_F(ArrowTest, AnArrowNobodyShotGoesAtItsFirstStep) {
  uint64_t id = add("test:dart", {0, 5, 0});
  ASSERT_NE(id, 0u);
  EXPECT_EQ(ts.api().objects().get(id)->properties().physical, false);
  ts.step(0.1);
  EXPECT_FALSE(alive(id));
}

TEST_F(ArrowTest, AnArrowLivesAHundredAndFiftySteps) {
  uint64_t id = shoot({0, 5, 0}, {0, 0, 0});
  // The timer counts steps, not seconds: it reads 150 after 15 s of 0.1 s steps, and the next step
  // is the one too many.
  for (int i = 0; i < 150; ++i) ts.step(0.1, 0.1);
  EXPECT_TRUE(alive(id));
  EXPECT_EQ(own(id)["timer"], 150);
  ts.step(0.1, 0.1);
  EXPECT_FALSE(alive(id));
  EXPECT_TRUE(hits.empty());
}

TEST_F(ArrowTest, NodeHitsOnlyOnWalkableNodesAndTheDropLandsBehind) {
  fill({3, 5, 0}, {3, 5, 0}, "test:grass");
  fill({6, 5, 0}, {6, 5, 0}, "test:stone");
  // At 10 nodes a second the dart crosses the grass at x = 3 and reaches the stone at x = 6 within
  // the second stepped, so a single entry in hits shows that the grass called nothing.
  uint64_t id = shoot({0, 5, 0}, {10, 0, 0});
  ts.step(1);
  EXPECT_FALSE(alive(id));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], "node test:stone (6,5,0)");
  EXPECT_EQ(dropped(), std::vector<std::string>{"test:dart"});
  for (const ObjectPtr& o : ts.api().objects().table().all())
    if (o->type_name() == "__builtin:item") {
      EXPECT_LT(o->pos().x, 6) << "at the position before the stone";
    }
}

TEST_F(ArrowTest, ObjectHitsSkipTheShooterOtherDartsAndPlainEntities) {
  uint64_t shooter = add("test:skeleton", {0, 1.5, 0});
  uint64_t target = add("test:skeleton", {4, 1.5, 0});
  shoot({2, 1.5, 0.5}, {0, 0, 0}); // another dart in the way
  add("__builtin:item", {3, 1.5, 0});
  // It starts at the shooter's own position and, at 5 nodes a second, passes the item at x = 3
  // before it gets to the target at x = 4 after about 0.8 s.
  uint64_t id = shoot({0, 1.5, 0}, {5, 0, 0}, shooter);
  ts.step(1);
  EXPECT_FALSE(alive(id));
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0], "mob " + std::to_string(target));

  // Emptied so that the whole list can be compared below, which also rules out a second hit.
  hits.clear();
  ts.cmd("join alice");
  ts.cmd("pos alice 0,9,5");
  uint64_t at_player = shoot({0, 9.5, 2}, {0, 0, 6}, shooter);
  ts.step(1);
  EXPECT_FALSE(alive(at_player));
  EXPECT_EQ(hits, std::vector<std::string>{"player alice"});
}

} // namespace
} // namespace vk::test
