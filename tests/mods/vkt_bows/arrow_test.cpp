// The arrow in flight and stuck: whom it hits, where it sticks, how it
// drops out, is picked up and vanishes, and its saved state.
#include "engine/core/clock.h"
#include "engine/core/serialize.h"
#include "tests/mods/vkt_bows/bows_fixture.h"

namespace vk::test {
namespace {

// An arrow heading along +x at speed 10, falling, or level without gravity.
ObjectPtr shoot_east(VktBows& bows, Vec3d from, const ObjectPtr& shooter = nullptr, int damage = 5,
                     bool falls = true) {
  ObjectPtr arrow = bows.shoot_arrow("vkt_bows:arrow", from, {1, 0, 0}, -M_PI / 2, shooter, 10, damage);
  if (!falls) arrow->set_acceleration({});
  return arrow;
}

// A wall at x 6 that the arrows shot east from (0, 5, 0) stick in.
constexpr Pos kWallLow{6, -2, -1}, kWallHigh{6, 6, 1};

Pos stuck_in(const ObjectPtr& arrow) {
  const Json in = entity_of(arrow)->field("_stuckin");
  return {in["x"].get<int>(), in["y"].get<int>(), in["z"].get<int>()};
}

TEST_F(BowsTest, TheNearestCreatureOrPlayerIsHitNeverTheShooterNorOtherEntities) {
  archer("alice", {0, 0, 0});
  archer("bob", {4, 0, 0.5});
  ObjectPtr far_mob = add("test:mob", {5, 5, 2});
  ObjectPtr near_mob = add("test:mob", {5, 5, -1.5});
  ObjectPtr thing = add("test:thing", {3, 5, 0});
  // The shooter stands next to the arrow and is not hit.
  ts.cmd("pos alice 0.5,5,0");
  ObjectPtr arrow = shoot_east(bows(), {0, 5, 0}, ts.api().players().get("alice"), 5, false);
  ts.step(0.1);
  EXPECT_FALSE(arrow->removed());
  ts.step(0.2); // at x 3: the things within 3 nodes are the creatures and the entity without the flag
  EXPECT_TRUE(arrow->removed());
  EXPECT_EQ(near_mob->hp(), 95);
  EXPECT_EQ(far_mob->hp(), 100);
  EXPECT_EQ(thing->hp(), 100);
  EXPECT_EQ(ts.api().players().get("bob")->hp(), 20);

  // A player hit by a player's arrow: the shooter alone hears it.
  ts.events.clear();
  ts.cmd("pos bob 6,5,0");
  ts.api().objects().remove(near_mob);
  ts.api().objects().remove(far_mob);
  ObjectPtr second = shoot_east(bows(), {0, 5, 0}, ts.api().players().get("alice"), 4, false);
  ts.step(0.4);
  EXPECT_TRUE(second->removed());
  EXPECT_EQ(ts.api().players().get("bob")->hp(), 16);
  bool heard = false;
  for (const Json& e : ts.events)
    if (e.value("event", "") == "sound" && e.value("name", "") == "vkt_bows_hit_player") {
      heard = true;
      EXPECT_EQ(e["to"], Json::array({"alice"})) << e.dump();
      EXPECT_EQ(e["gain"], 0.1);
    }
  EXPECT_TRUE(heard);
}

TEST_F(BowsTest, AnArrowAlongAnAxisSticksInTheWalkableNodeAheadOrSlowsOnceASecond) {
  fill(kWallLow, kWallHigh, "test:stone");
  ObjectPtr arrow = shoot_east(bows(), {0, 5, 0});
  ts.step(1.0);
  Entity& e = *entity_of(arrow);
  EXPECT_EQ(e.field("_stuck"), true);
  EXPECT_EQ(arrow->velocity(), (Vec3d{}));
  EXPECT_EQ(arrow->acceleration(), (Vec3d{}));
  EXPECT_EQ(stuck_in(arrow).x, 6);
  EXPECT_EQ(stuck_in(arrow).z, 0);

  // With nothing walkable ahead it loses a third of its speed, at most once a second.
  ObjectPtr free = shoot_east(bows(), {0, 10, 0}, nullptr, 5, false);
  ts.step(0.2); // the second step is the first with a last position
  EXPECT_NEAR(free->velocity().x, 6.667, 1e-9);
  ts.step(0.5);
  EXPECT_NEAR(free->velocity().x, 6.667, 1e-9);
  ts.step(1.0);
  EXPECT_NEAR(free->velocity().x, 6.667 * 0.6667, 1e-9);
}

TEST_F(BowsTest, ALiquidSlowsTheHorizontalFlightOnly) {
  fill({-2, 0, -2}, {12, 8, 12}, "test:water");
  ObjectPtr arrow = bows().shoot_arrow("vkt_bows:arrow", {0.5, 5, 0.5}, normalize(Vec3d{1, 0, 1}), -M_PI / 4,
                                       nullptr, 10);
  ts.step(0.1);
  const double along = 10 / std::sqrt(2.0);
  EXPECT_NEAR(arrow->velocity().x, along, 1e-9);
  ts.step(0.1); // the first step with a last position: 0.98 - 0.1 x viscosity 1
  EXPECT_NEAR(arrow->velocity().x, along * 0.88, 1e-9);
  EXPECT_NEAR(arrow->velocity().z, along * 0.88, 1e-9);
  EXPECT_NEAR(arrow->velocity().y, -9.81 * 0.2, 1e-9);
  EXPECT_EQ(entity_of(arrow)->field("_viscosity"), 1);
}

TEST_F(BowsTest, AStuckArrowDropsOutWhenItsNodeGoesAtOnceAfterAPunch) {
  fill(kWallLow, kWallHigh, "test:stone");
  ObjectPtr arrow = shoot_east(bows(), {0, 5, 0});
  ts.step(1.0);
  ASSERT_EQ(entity_of(arrow)->field("_stuck"), true);
  ts.cmd("setnode " + pos_to_string(stuck_in(arrow)) + " air");
  ts.step(4.5);
  EXPECT_FALSE(arrow->removed());
  ts.step(1.0);
  EXPECT_TRUE(arrow->removed());
  ASSERT_EQ(of_type(kItemEntityName).size(), 1u);
  EXPECT_EQ(item_entity::get_item(*of_type(kItemEntityName)[0]).to_string(), "vkt_bows:arrow");

  // A punch makes the test run in the next step; in creative mode nothing drops.
  ts.cmd("setting creative_mode true");
  discard(of_type(kItemEntityName)[0]);
  fill(kWallLow, kWallHigh, "test:stone");
  ObjectPtr second = shoot_east(bows(), {0, 5, 0});
  ts.step(1.0);
  ASSERT_EQ(entity_of(second)->field("_stuck"), true);
  ts.cmd("setnode " + pos_to_string(stuck_in(second)) + " air");
  ts.api().objects().punch(*second, nullptr, 1.0, nullptr);
  ts.step(0.1);
  EXPECT_TRUE(second->removed());
  EXPECT_TRUE(of_type(kItemEntityName).empty());
}

TEST_F(BowsTest, StuckArrowsArePickedUpLostWithAFullListAndGoneAfterAMinute) {
  fill(kWallLow, kWallHigh, "test:stone");
  ObjectPtr arrow = shoot_east(bows(), {0, 5, 0});
  ts.step(1.0);
  ASSERT_EQ(entity_of(arrow)->field("_stuck"), true);
  const Vec3d beside = arrow->pos() + Vec3d{0.3, -0.5, 0};
  archer("alice", beside, 3);
  ts.step(0.1);
  EXPECT_TRUE(arrow->removed());
  EXPECT_EQ(player().inventory().list("main")->get(1).to_string(), "vkt_bows:arrow 4");

  // A full main list: the arrow is lost.
  ts.cmd("pos alice 0,20,0");
  for (int slot = 1; slot <= 32; ++slot) ts.cmd("setstack alice main " + std::to_string(slot) + " test:stone 99");
  ObjectPtr lost = shoot_east(bows(), {0, 5, 0});
  ts.step(1.0);
  ts.cmd("pos alice " + pos_to_string(beside));
  ts.step(0.1);
  EXPECT_TRUE(lost->removed());
  EXPECT_EQ(player().inventory().list("main")->get(1).to_string(), "test:stone 99");

  ts.cmd("pos alice 0,20,0");
  ObjectPtr old = shoot_east(bows(), {0, 5, 0});
  ts.step(1.0); // stuck after 0.6 s
  ts.step(59.5);
  EXPECT_FALSE(old->removed());
  ts.step(0.2);
  EXPECT_TRUE(old->removed());
  EXPECT_TRUE(of_type(kItemEntityName).empty());
}

TEST_F(BowsTest, SavedStatesAreCheckedKeyByKey) {
  struct Case {
    const char* state;
    bool stuck;
    double damage;
  };
  // Unreadable, not a table, stuck without a place, wrong kinds: fresh, flying with damage 1.
  const Case cases[] = {
      {"not json", false, 1},
      {"[1,2,3]", false, 1},
      {R"({"stuck":true,"damage":7})", false, 1},
      {R"({"stuck":true,"stuckin":{"x":1,"y":"2","z":3},"damage":7})", false, 1},
      {R"({"damage":"9","lastpos":{"x":1}})", false, 1},
      {R"({"damage":6,"stuck":false,"lastpos":{}})", false, 6},
      {R"({"damage":6,"stuck":true,"stuckin":{"x":6,"y":5,"z":0}})", true, 6},
  };
  for (const Case& c : cases) {
    ObjectPtr arrow = add(VktBows::kArrowEntity, {0, 5, 0}, c.state);
    ASSERT_TRUE(arrow) << c.state;
    Entity& e = *entity_of(arrow);
    EXPECT_EQ(e.field("_stuck") == true, c.stuck) << c.state;
    EXPECT_EQ(e.field("_damage"), c.damage) << c.state;
    EXPECT_EQ(arrow->armor_groups(), (std::map<std::string, int>{{"immortal", 1}})) << c.state;
    EXPECT_EQ(arrow->acceleration().y, c.stuck ? 0 : -9.81) << c.state;
    ts.api().objects().remove(arrow);
  }
  // A stuck arrow saved more than a minute ago is gone at once.
  const double now = ts.api().clock().game_time();
  const std::string old = R"({"stuck":true,"stuckin":{"x":6,"y":5,"z":0},"stuckstarttime":)" +
                          std::to_string(now - 61) + "}";
  EXPECT_FALSE(add(VktBows::kArrowEntity, {0, 5, 0}, old));
}

TEST(ArrowsReload, AWorldWithArrowsStuckAndInFlightReloadsCleanly) {
  TempDir dir;
  {
    TestServer s(bows_options({}, dir.path()));
    BowsTest::prepare(s);
    for (int y = -2; y <= 6; ++y) s.api().world().set_node({6, y, 0}, Node{"test:stone"});
    s.api().world().set_node({0, 1, 20}, Node{"test:stone"});
    s.cmd("join alice");
    auto& bows = *s.api().modules().table<VktBows>("vkt_bows");
    ObjectPtr stuck =
        bows.shoot_arrow("vkt_bows:arrow", {0, 5, 0}, {1, 0, 0}, -M_PI / 2, s.api().players().get("alice"), 10, 5);
    s.step(1.0);
    ASSERT_EQ(entity_of(stuck)->field("_stuck"), true);
    bows.shoot_arrow("vkt_bows:arrow", {0, 10, 20}, {0, 1, 0}, 0, nullptr, 1, 2);
    s.step(0.1);
    ASSERT_TRUE(s.engine().shutdown().ok());
  }
  TestServer s(bows_options({}, dir.path()));
  BowsTest::prepare(s);
  std::vector<Entity*> found;
  for (const ObjectPtr& o : s.api().objects().table().all())
    if (Entity* e = entity_of(o); e && e->type_name() == VktBows::kArrowEntity) found.push_back(e);
  ASSERT_EQ(found.size(), 2u);
  Entity& stuck = *(found[0]->field("_stuck") == true ? found[0] : found[1]);
  Entity& flying = *(found[0]->field("_stuck") == true ? found[1] : found[0]);
  EXPECT_EQ(stuck.field("_damage"), 5);
  EXPECT_EQ(flying.acceleration(), (Vec3d{0, -9.81, 0}));
  // The flying one falls again, onto the stone below, and sticks there.
  s.step(3.0);
  EXPECT_EQ(flying.field("_stuck"), true);
  EXPECT_NEAR(flying.pos().y, 1.625, 0.01);
}

} // namespace
} // namespace vk::test
