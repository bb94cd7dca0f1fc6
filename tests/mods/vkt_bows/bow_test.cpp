// Drawing the bow through the console: the stages, the speed factor, the
// charge that sets speed and damage, the arrows spent and the wear.
#include "engine/core/log.h"
#include "engine/players/player_physics.h"
#include "tests/mods/vkt_bows/bows_fixture.h"

namespace vk::test {
namespace {

constexpr double kUseBowSpeed = 1.35 / 4.0;

TEST_F(BowsTest, DrawnAndReleasedFromTheConsoleItShoots) {
  archer("alice", {0, 0, 0}, 5);
  ts.cmd("look alice 0 0");
  ts.cmd("controls alice place=1");
  ts.step(0.1); // the press
  EXPECT_EQ(wielded(), "vkt_bows:bow");
  ts.step(0.1); // the first hold report starts the drawing
  EXPECT_EQ(wielded(), "vkt_bows:bow_0");
  EXPECT_DOUBLE_EQ(ts.cmd("player alice")["physics"]["speed"].get<double>(), kUseBowSpeed);
  ts.step(0.5);
  EXPECT_EQ(wielded(), "vkt_bows:bow_1");
  ts.step(0.5);
  EXPECT_EQ(wielded(), "vkt_bows:bow_2");
  ts.cmd("controls alice place=0");
  ts.step(0.1);
  EXPECT_EQ(wielded(), "vkt_bows:bow 1 170");
  EXPECT_EQ(player().inventory().list("main")->get(1).to_string(), "vkt_bows:arrow 4");
  EXPECT_DOUBLE_EQ(ts.cmd("player alice")["physics"]["speed"].get<double>(), 1);
  ASSERT_EQ(arrows().size(), 1u);
  Entity& arrow = *arrows()[0];
  EXPECT_NEAR(arrow.velocity().z, 26, 1.5); // one step of flight under gravity
  EXPECT_TRUE(arrow.field("_damage") == 9 || arrow.field("_damage") == 10) << arrow.field("_damage");
}

TEST_F(BowsTest, TheChargeSetsSpeedAndDamage) {
  struct Case {
    int holds;    // hold reports before the release: the first starts the drawing
    double speed; // along the look
    int damage;
  };
  // Held 0.1 s: the minimum speed 4, damage 1; 0.3 s: speed 7.8, damage 2;
  // 0.5 s: 13 and 4; from 1 s on full charge.
  const Case cases[] = {{1, 4, 1}, {3, 7.8, 2}, {5, 13, 4}, {9, 23.4, 8}};
  for (const Case& c : cases) {
    archer("alice", {0, 0, 0});
    ts.cmd("look alice 0 0");
    draw_and_release("alice", c.holds);
    ASSERT_EQ(arrows().size(), 1u) << c.holds;
    Entity& arrow = *arrows()[0];
    EXPECT_NEAR(arrow.velocity().z, c.speed, 1e-6) << c.holds;
    EXPECT_EQ(arrow.field("_damage"), c.damage) << c.holds;
    discard(&arrow);
    ts.cmd("leave alice");
  }
  // At full charge, 10 one time in five, else 9.
  int critical = 0;
  for (int i = 0; i < 50; ++i) {
    archer("alice", {0, 0, 0});
    draw_and_release("alice", 11);
    ASSERT_EQ(arrows().size(), 1u);
    const Json damage = arrows()[0]->field("_damage");
    EXPECT_TRUE(damage == 9 || damage == 10);
    critical += damage == 10;
    discard(arrows()[0]);
    ts.cmd("leave alice");
  }
  EXPECT_GT(critical, 2);
  EXPECT_LT(critical, 20);
}

TEST_F(BowsTest, WithoutArrowsNothingDrawsInCreativeNothingIsSpent) {
  archer("alice", {0, 0, 0}, 0);
  draw_and_release("alice", 3);
  EXPECT_EQ(wielded(), "vkt_bows:bow");
  EXPECT_TRUE(arrows().empty());
  ts.cmd("setting creative_mode true");
  draw_and_release("alice", 3);
  EXPECT_EQ(wielded(), "vkt_bows:bow");
  EXPECT_EQ(arrows().size(), 1u);
  ts.cmd("setstack alice main 2 vkt_bows:arrow 3");
  draw_and_release("alice", 3);
  EXPECT_EQ(player().inventory().list("main")->get(1).to_string(), "vkt_bows:arrow 3");
  EXPECT_EQ(wielded(), "vkt_bows:bow");
}

TEST_F(BowsTest, TheFirstArrowStackIsShotAndTheLastOneTakenElsewhereShootsNothing) {
  archer("alice", {0, 0, 0}, 2);
  ts.cmd("setstack alice main 5 vkt_bows:arrow 7");
  draw_and_release("alice", 2);
  EXPECT_EQ(player().inventory().list("main")->get(1).to_string(), "vkt_bows:arrow");
  EXPECT_EQ(player().inventory().list("main")->get(4).to_string(), "vkt_bows:arrow 7");
  // The arrows go while drawing: no shot and no wear.
  ts.cmd("controls alice place=1");
  ts.step(0.3);
  EXPECT_EQ(wielded(), "vkt_bows:bow_0 1 170");
  ts.cmd("setstack alice main 2");
  ts.cmd("setstack alice main 5");
  ts.cmd("controls alice place=0");
  ts.step(0.1);
  EXPECT_EQ(wielded(), "vkt_bows:bow 1 170");
  EXPECT_EQ(arrows().size(), 1u);
}

TEST_F(BowsTest, The386thShotBreaksANewBow) {
  archer("alice", {0, 0, 0}, 10, "vkt_bows:bow 1 65280"); // 384 shots of 170
  draw_and_release("alice", 1);
  EXPECT_EQ(wielded(), "vkt_bows:bow 1 65450");
  draw_and_release("alice", 1);
  EXPECT_EQ(wielded(), "");
  EXPECT_EQ(arrows().size(), 2u);
}

TEST_F(BowsTest, ChangingSlotOrItemOrDroppingEndsTheDrawingWithoutAShot) {
  archer("alice", {0, 0, 0}, 5);
  ts.cmd("setstack alice main 3 test:stone");
  ts.cmd("controls alice place=1");
  ts.step(0.3);
  EXPECT_EQ(wielded(), "vkt_bows:bow_0");
  ts.cmd("wield alice 3");
  ts.step(0.1);
  EXPECT_EQ(player().inventory().list("main")->get(0).to_string(), "vkt_bows:bow");
  EXPECT_DOUBLE_EQ(player().physics_override().speed, 1);
  ts.cmd("controls alice place=0");
  ts.step(0.1);
  EXPECT_TRUE(arrows().empty());

  // Dropping a drawing stage throws out the plain bow.
  ts.cmd("wield alice 1");
  ts.cmd("controls alice place=1");
  ts.step(0.3);
  EXPECT_EQ(wielded(), "vkt_bows:bow_0");
  ts.cmd("drop alice");
  EXPECT_EQ(wielded(), "");
  EXPECT_DOUBLE_EQ(player().physics_override().speed, 1);
  std::vector<std::string> dropped;
  for (Entity* e : of_type(kItemEntityName)) dropped.push_back(item_entity::get_item(*e).to_string());
  EXPECT_EQ(dropped, std::vector<std::string>{"vkt_bows:bow"});
}

TEST_F(BowsTest, AReleaseWithoutAStartTimeShootsWeakestAndWarns) {
  archer("alice", {0, 0, 0}, 1, "vkt_bows:bow_2");
  ts.cmd("controls alice place=1");
  ts.step(0.1); // a press alone: no hold report, so no drawing began
  ts.cmd("controls alice place=0");
  ts.step(0.1);
  ASSERT_EQ(arrows().size(), 1u);
  EXPECT_EQ(arrows()[0]->field("_damage"), 1);
  EXPECT_EQ(wielded(), "vkt_bows:bow 1 170");
  EXPECT_TRUE(ts.log.contains("[vkt_bows] Player alice fires arrow with non-numeric bow_load!"));
}

TEST(BowsRejoin, APlayerWhoLeftOrCrashedWhileDrawingRejoinsAtFullSpeedWithAPlainBow) {
  TempDir dir;
  {
    TestServer s(bows_options({}, dir.path()));
    BowsTest::prepare(s);
    s.cmd("join alice");
    s.cmd("setstack alice main 1 vkt_bows:bow");
    s.cmd("setstack alice main 2 vkt_bows:arrow 3");
    s.cmd("controls alice place=1");
    s.step(0.8);
    ASSERT_EQ(s.api().players().get("alice")->wielded_item().name(), "vkt_bows:bow_1");
    ASSERT_TRUE(s.cmd("save")["ok"].get<bool>());
    // The server stops here without a leave: the record keeps the stage and the factor.
  }
  TestServer s(bows_options({}, dir.path()));
  BowsTest::prepare(s);
  s.cmd("join alice");
  Player& p = *s.api().players().get("alice");
  EXPECT_EQ(p.wielded_item().name(), "vkt_bows:bow");
  EXPECT_DOUBLE_EQ(p.physics_override().speed, 1);
  EXPECT_EQ(p.get_meta(PlayerPhysics::kMetaKey), "");
  // A leave while drawing resets the same way.
  s.cmd("controls alice place=1");
  s.step(0.3);
  ASSERT_EQ(p.wielded_item().name(), "vkt_bows:bow_0");
  s.cmd("leave alice");
  s.cmd("join alice");
  EXPECT_EQ(s.api().players().get("alice")->wielded_item().name(), "vkt_bows:bow");
  EXPECT_DOUBLE_EQ(s.api().players().get("alice")->physics_override().speed, 1);
}

TEST_F(BowsTest, ShootArrowDefaultsAndFailures) {
  ObjectPtr arrow = bows().shoot_arrow("vkt_bows:arrow", {0, 5, 0}, {1, 0, 0}, 0, nullptr);
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->velocity(), (Vec3d{19, 0, 0}));
  EXPECT_EQ(arrow->acceleration(), (Vec3d{0, -9.81, 0}));
  EXPECT_DOUBLE_EQ(arrow->yaw(), -M_PI / 2);
  EXPECT_EQ(entity_of(arrow)->field("_damage"), 3);
  // The console shows the arrow's fall and its armour.
  const Json listed = ts.cmd("objects 0,5,0 0.5")["objects"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["acceleration"], "(0,-9.81,0)");
  EXPECT_EQ(listed[0]["armor_groups"], (Json{{"immortal", 1}}));
  EXPECT_FALSE(bows().shoot_arrow("test:stone", {0, 5, 0}, {1, 0, 0}, 0, nullptr));
  EXPECT_FALSE(bows().shoot_arrow("vkt_bows:arrow", {0, NAN, 0}, {1, 0, 0}, 0, nullptr));
}

} // namespace
} // namespace vk::test
