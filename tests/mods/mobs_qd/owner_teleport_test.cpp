// The owner-teleport hook on a test dog, called directly with the step's
// seconds and through the server's steps.
#include <cmath>

#include "engine/players/player_manager.h"
#include "qd_fixture.h"

namespace vk::test {
namespace {

constexpr const char* kDog = "test:dog";

class OwnerTeleport : public QdTest {
protected:
  OwnerTeleport() {
    hook = qd().make_owner_teleport_function();
    MobHooks hooks;
    hooks.do_custom = hook;
    register_mob(kDog, {{"walk_chance", 0}, {"jump", false}, {"fall_damage", false}}, hooks);
    owner = ts.api().players().join("ann");
  }
  // A tamed dog of ann's at `pos`.
  uint64_t add_dog(Vec3d pos) {
    uint64_t id = add(kDog, pos);
    Mob m = mob(id);
    m.set("owner", "ann");
    m.set("tamed", true);
    return id;
  }
  // Runs the hook once on the dog.
  void run(uint64_t id, double dtime) {
    Mob m = mob(id);
    hook(m, dtime);
  }
  Vec3d at(uint64_t id) { return mob(id).pos(); }

  MobCustomStep hook;
  PlayerPtr owner;
};

TEST_F(OwnerTeleport, JumpsBesideAnOwnerFartherThanTwelveNodes) {
  ground();
  owner->set_pos({0.5, 0.5, 0.5});
  const uint64_t far = add_dog({13, 0.5, 0.5});    // 12.5 away
  const uint64_t near = add_dog({12.5, 0.5, 0.5}); // exactly 12
  for (uint64_t id : {far, near}) run(id, 0.1);     // the first step only arms the timer
  EXPECT_EQ(at(far), (Vec3d{13, 0.5, 0.5}));
  EXPECT_EQ(own(far)["_teleport_timer"], 4);
  for (uint64_t id : {far, near}) run(id, 3.9);
  EXPECT_EQ(at(far), (Vec3d{13, 0.5, 0.5})) << "the timer has not run out";
  for (uint64_t id : {far, near}) run(id, 0.2);
  const Vec3d landed = at(far);
  EXPECT_LE(std::abs(landed.x - 0.5), 2);
  EXPECT_LE(std::abs(landed.z - 0.5), 2);
  EXPECT_EQ(landed.y, 1.5) << "the dog's box, reaching 1 below it, rests on the owner's floor";
  EXPECT_EQ(landed.x - 0.5, std::round(landed.x - 0.5)) << "the owner's position plus a whole offset";
  EXPECT_EQ(at(near), (Vec3d{12.5, 0.5, 0.5}));
  EXPECT_EQ(own(far)["_teleport_timer"], 4) << "set back to the interval";
}

TEST_F(OwnerTeleport, NeverWhileSittingOrUnowned) {
  ground();
  owner->set_pos({0.5, 0.5, 0.5});
  const uint64_t sitting = add_dog({20, 0.5, 0.5});
  mob(sitting).set("order", "sit");
  const uint64_t stray = add_dog({-20, 0.5, 0.5});
  mob(stray).set("owner", "");
  for (int i = 0; i < 20; ++i)
    for (uint64_t id : {sitting, stray}) run(id, 1);
  EXPECT_EQ(at(sitting), (Vec3d{20, 0.5, 0.5}));
  EXPECT_EQ(at(stray), (Vec3d{-20, 0.5, 0.5}));
  EXPECT_FALSE(own(sitting).contains("_teleport_timer"));
}

TEST_F(OwnerTeleport, OwnerAndOrderAreReadFromTheRecordAndElseFromTheType) {
  ground();
  owner->set_pos({0.5, 0.5, 0.5});
  MobHooks hooks;
  hooks.do_custom = hook;
  register_mob("test:sitter", {{"order", "sit"}, {"walk_chance", 0}, {"jump", false}}, hooks);
  const uint64_t sitter = add("test:sitter", {20, 0.5, 0.5});
  mob(sitter).set("owner", "ann");
  // Fields whose keys fall between "order" and "owner" hide neither.
  const uint64_t dog = add_dog({-20, 0.5, 0.5});
  for (const char* key : {"ordinal", "orient", "other", "out", "ow"}) mob(dog).set(key, "sit");
  for (int i = 0; i < 3; ++i)
    for (uint64_t id : {sitter, dog}) run(id, 4);
  EXPECT_EQ(at(sitter), (Vec3d{20, 0.5, 0.5})) << "the type's order keeps it sitting";
  EXPECT_FALSE(own(sitter).contains("_teleport_timer"));
  EXPECT_LE(std::abs(at(dog).x - 0.5), 2) << "the owner read past the fields between";
}

TEST_F(OwnerTeleport, OnALoneBlockTheDogLandsOnTheOwnersSpot) {
  ts.api().world().set_node({0, 5, 0}, Node{"test:stone"});
  owner->set_pos({0.2, 5.5, -0.3});
  const uint64_t dog = add_dog({14, 5.5, 0});
  run(dog, 0.1);
  run(dog, 4);
  EXPECT_EQ(at(dog), (Vec3d{0.2, 6.5, -0.3}));
}

TEST_F(OwnerTeleport, AnOwnerSwimmingInDeepWaterIsTriedAgainAnIntervalLater) {
  fill({-4, -3, -4}, {4, 3, 4}, "test:water");
  owner->set_pos({0, 1, 0});
  const uint64_t dog = add_dog({15, 1, 0});
  run(dog, 0.1);
  run(dog, 4);
  EXPECT_EQ(at(dog), (Vec3d{15, 1, 0}));
  EXPECT_EQ(own(dog)["_teleport_timer"], 4);
  // The owner reaches a shore: the next check finds ground.
  fill({-4, 0, -4}, {4, 0, 4}, "test:stone");
  fill({-4, 1, -4}, {4, 3, 4}, "air");
  run(dog, 3.5);
  EXPECT_EQ(at(dog), (Vec3d{15, 1, 0}));
  run(dog, 0.5);
  EXPECT_LE(at(dog).distance({0, 2, 0}), std::sqrt(8.0));
}

TEST_F(OwnerTeleport, ABoxFromTheFeetUpLandsAtTheOwnersHeightAndNoTeleportedDogChokes) {
  ground();
  owner->set_pos({0.5, 0.5, 0.5});
  MobHooks hooks;
  hooks.do_custom = hook;
  register_mob("test:cat", {{"walk_chance", 0}, {"jump", false}, {"collisionbox", {-0.3, 0, -0.3, 0.3, 0.8, 0.3}}},
               hooks);
  const uint64_t cat = add("test:cat", {-14.5, 0.5, 0.5});
  mob(cat).set("owner", "ann");
  run(cat, 0.1);
  run(cat, 4);
  EXPECT_EQ(at(cat).y, 0.5);

  // Through the server's steps, which hurt a mob whose box is in the ground.
  const uint64_t dog = add_dog({0.5, 1.5, 14.5});
  ts.step(0.2);
  const Json health = own(dog)["health"];
  ts.step(4.5);
  ASSERT_LE(at(dog).distance(owner->pos()), 3.5) << "teleported";
  ts.step(3.0);
  ASSERT_TRUE(alive(dog));
  EXPECT_EQ(own(dog)["health"], health);
  EXPECT_NEAR(at(dog).y, 1.5, 1e-6) << "standing on the floor";
}

TEST_F(OwnerTeleport, AnOwnerWhoLeftEndsTheCheckAndTheTimerRestarts) {
  ground();
  owner->set_pos({0.5, 0.5, 0.5});
  const uint64_t dog = add_dog({15, 0.5, 0.5});
  run(dog, 0.1);
  ASSERT_TRUE(ts.cmd("leave ann")["ok"].get<bool>());
  run(dog, 5);
  EXPECT_EQ(at(dog), (Vec3d{15, 0.5, 0.5}));
  EXPECT_EQ(own(dog)["_teleport_timer"], 4);
}

// Through the server: the hook runs in the dog's steps, and its timer is
// saved and restored with the dog. The dog stands on the ground: its box
// reaches one node below its position, and with its feet in the stone the
// mob steps would suffocate it.
TEST_F(OwnerTeleport, TheTimerTravelsWithTheSavedDog) {
  ground();
  owner->set_pos({0.5, 0.5, 0.5});
  const uint64_t dog = add_dog({13.5, 1.5, 8.5});
  ts.step(0.1);
  EXPECT_GT(at(dog).distance(owner->pos()), 12) << "not on the first step";
  ts.step(2.0);
  const Json before = own(dog);
  const double left = before["_teleport_timer"].get<double>();
  EXPECT_NEAR(left, 2.0, 0.05);
  ASSERT_EQ(ts.cmd("unload 13,1,8")["ok"], true);
  ts.cmd("emerge 13,0,8 13,0,8");
  Json objects = ts.cmd("objects 13.5,1.5,8.5 2")["objects"];
  ASSERT_EQ(objects.size(), 1u);
  const uint64_t again = objects[0]["id"].get<uint64_t>();
  EXPECT_NEAR(own(again)["_teleport_timer"].get<double>(), left, 0.15);
  EXPECT_EQ(own(again)["health"], before["health"]);
  ts.step(1.5); // the mob steps check the dog's surroundings each second
  ASSERT_TRUE(alive(again));
  EXPECT_EQ(own(again)["health"], before["health"]) << "nothing around hurts the reloaded dog";
  EXPECT_LE(own(again)["_teleport_timer"].get<double>(), left - 1.4);
  ts.step(1.0);
  EXPECT_LE(at(again).distance(owner->pos()), std::sqrt(8.0) + 0.5) << "the countdown went on";
}

} // namespace
} // namespace vk::test
