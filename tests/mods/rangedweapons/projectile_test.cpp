// The projectile step over every row: arming, whom it punches and how hard,
// where it ends, and what it leaves at a block.
#include "engine/content/registry.h"
#include "tests/mods/rangedweapons/ranged_fixture.h"

namespace vk::test {
namespace {

struct Row {
  const char* entity;
  double arm_time;
  double radius;
  int damage;
  double punch_time; // also the full punch interval
  bool ends_on_entity, ends_on_player, ends_at_block;
  const char* block_item;
};

const Row kRows[] = {
    {"rangedweapons:javelin_entity", 0.1, 1, 6, 1, false, true, true, "rangedweapons:javelin"},
    {"rangedweapons:brick", 0.12, 1, 5, 1, true, true, true, "default:clay_brick"},
    {"rangedweapons:woodsr", 0.07, 1, 2, 1, true, true, true, ""},
    {"rangedweapons:stonesr", 0.12, 1, 4, 1, true, true, true, ""},
    {"rangedweapons:steelsr", 0.06, 1, 6, 1, true, true, true, "rangedweapons:steel_shuriken"},
    {"rangedweapons:bronzesr", 0.055, 1, 6, 1, true, true, true, "rangedweapons:bronze_shuriken"},
    {"rangedweapons:goldsr", 0.07, 1, 7, 1, true, true, true, "rangedweapons:gold_shuriken"},
    {"rangedweapons:mesesr", 0.055, 1, 7, 1, true, true, true, "rangedweapons:mese_shuriken"},
    {"rangedweapons:diamondsr", 0.055, 1, 8, 1, true, true, true, "rangedweapons:diamond_shuriken"},
    {"rangedweapons:jackhammershot", 0.11, 1, 10, 1, true, true, true, ""},
    {"rangedweapons:boomstickshot", 0.11, 1, 4, 1, true, true, true, ""},
    {"rangedweapons:sawedoffshot", 0.1, 1, 5, 1, true, true, true, ""},
    {"rangedweapons:spas12shot", 0.1, 1, 8, 1, true, true, true, ""},
    {"rangedweapons:makarovshot", 0.065, 1, 5, 1, true, true, true, ""},
    {"rangedweapons:beretashot", 0.055, 1, 6, 1, true, true, true, ""},
    {"rangedweapons:deagleshot", 0.05, 1, 9, 1, true, true, true, ""},
    {"rangedweapons:pythonshot", 0.02, 1, 11, 1, true, true, true, ""},
    {"rangedweapons:taurusshot", 0.018, 1, 10, 1, true, true, true, ""},
    {"rangedweapons:colt45shot", 0.022, 1, 12, 1, true, true, true, ""},
    {"rangedweapons:leenfieldshot", 0.04, 1, 15, 1, false, false, true, ""},
    {"rangedweapons:mosinnagantshot", 0.04, 1, 15, 1, false, false, true, ""},
    {"rangedweapons:scoutshot", 0.04, 1, 18, 1, false, false, true, ""},
    {"rangedweapons:awpshot", 0.04, 1, 20, 1, false, false, true, ""},
    {"rangedweapons:electrogunshot", 1.5, 3, 4, 0.1, false, false, true, ""},
    {"rangedweapons:lasershot", 0.1, 1, 15, 1, false, false, false, ""},
};

// Steps of 0.1 s until the timer exceeds the arm time.
int steps_to_arm(double arm_time) {
  int steps = 0;
  for (double t = 0; !(t > arm_time); t += 0.1) ++steps;
  return steps;
}

void clear_entities(TestServer& ts) {
  for (const ObjectPtr& o : ts.api().objects().table().all())
    if (entity_of(o)) ts.api().objects().remove(o);
}

TEST_F(RangedTest, EveryRowArmsPunchesAndEndsAsItsParametersSay) {
  ASSERT_EQ(rw().rows.size(), std::size(kRows));
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(row.entity);
    EXPECT_STREQ(rw().rows[i].entity, row.entity);
    EXPECT_FALSE(ts.api().objects().find_type(row.entity)->initial_properties.static_save);
    // An entity and a dropped item within the radius; the projectile stands still.
    punches.clear();
    ObjectPtr target = add("test:thing", {row.radius - 0.05, 5, 0});
    add_item(ts.api().objects(), {0, 5, 0.1}, ItemStack("default:dirt"));
    ObjectPtr shot = add(row.entity, {0, 5, 0});
    ObjectPtr twin = add(row.entity, {-0.5, 5, 0}); // its own kind is never hit; out of the target's reach
    ASSERT_TRUE(shot && twin);
    const int arm = steps_to_arm(row.arm_time);
    ts.step(0.1 * (arm - 1));
    EXPECT_TRUE(punches.empty());
    ts.step(0.1);
    ASSERT_EQ(punches.size(), 1u);
    EXPECT_EQ(punches[0].target, target->id());
    EXPECT_EQ(punches[0].by, row.entity);
    EXPECT_DOUBLE_EQ(punches[0].time, row.punch_time);
    EXPECT_DOUBLE_EQ(punches[0].interval, row.punch_time);
    EXPECT_EQ(punches[0].damage, row.damage);
    EXPECT_EQ(target->hp(), 1000 - row.damage);
    EXPECT_EQ(shot->removed(), row.ends_on_entity);
    clear_entities(ts);

    // A player within the radius, the thrower's place.
    const std::string name = "p" + std::to_string(i);
    ts.cmd("join " + name);
    ts.cmd("pos " + name + " " + pos_to_string(Vec3d{row.radius - 0.05, 30, 0}));
    shot = add(row.entity, {0, 30, 0});
    ts.step(0.1 * arm);
    EXPECT_EQ(player(name).hp(), std::max(0, 20 - row.damage));
    EXPECT_EQ(shot->removed(), row.ends_on_player);
    ts.cmd("leave " + name);
    clear_entities(ts);

    // In a walkable node: the block test runs from the second step on, at the previous position.
    fill({10, 5, 10}, {10, 5, 10}, "default:stone");
    shot = add(row.entity, {10, 5, 10});
    ts.step(0.1);
    EXPECT_FALSE(shot->removed());
    EXPECT_TRUE(dropped().empty());
    ts.step(0.1);
    EXPECT_EQ(shot->removed(), row.ends_at_block);
    EXPECT_EQ(dropped(), *row.block_item ? std::vector<std::string>{row.block_item} : std::vector<std::string>{});
    clear_entities(ts);
  }
}

TEST_F(RangedTest, ObjectsInRangeAreAllPunchedInTheStepThatEndsAShot) {
  ObjectPtr a = add("test:mob", {0.5, 5, 0});
  ObjectPtr b = add("test:thing", {-0.5, 5, 0});
  ObjectPtr shot = add("rangedweapons:stonesr", {0, 5, 0});
  fill({0, 5, 0}, {0, 5, 0}, "default:stone"); // met a block in the same step
  ts.step(0.1);
  EXPECT_FALSE(shot->removed()); // not yet armed, no block test in the first step
  ts.step(0.1);
  EXPECT_TRUE(shot->removed());
  EXPECT_EQ(punches.size(), 2u);
  EXPECT_EQ(a->hp(), 996);
  EXPECT_EQ(b->hp(), 996);

  // The javelin passes through: a creature in range over two steps is punched twice.
  punches.clear();
  ObjectPtr javelin = add("rangedweapons:javelin_entity", {0, 10, 0});
  ObjectPtr mob = add("test:mob", {0.5, 10, 0});
  ts.step(0.3);
  EXPECT_EQ(punches.size(), 2u);
  EXPECT_FALSE(javelin->removed());
  // An electro ball punches other projectiles, never another ball.
  ObjectPtr ball = add("rangedweapons:electrogunshot", {20, 10, 0});
  ObjectPtr other_ball = add("rangedweapons:electrogunshot", {21, 10, 0});
  ObjectPtr pellet = add("rangedweapons:boomstickshot", {22, 10, 2});
  const int pellet_hp = pellet->hp(), ball_hp = ball->hp();
  ts.step(1.6);
  EXPECT_LT(pellet->hp(), pellet_hp);
  EXPECT_EQ(ball->hp(), ball_hp);
  EXPECT_EQ(other_ball->hp(), ball_hp);
  EXPECT_FALSE(ball->removed() || other_ball->removed());
}

} // namespace
} // namespace vk::test
