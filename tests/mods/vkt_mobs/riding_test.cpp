// Riding: seating and unseating, every way a rider comes off, and steering.
#include <numbers>

#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/loop/server.h"
#include "mods/player_api/player_api_table.h"
#include "mods/vkt_mobs/mob_death.h"
#include "mods/vkt_mobs/mob_riding.h"
#include "mods/vkt_player/vkt_player_table.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Adds player_api and vkt_player to the loaded modules, since the fixture reads the player's
// animation and the attached mark straight from their tables.
TestServerOptions riding_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  TestServerOptions o = mob_options(std::move(settings));
  o.modules = std::vector<std::string>{"vkt_init", "vkt_worlds", "player_api", "vkt_player", "vkt_weather", "vkt_mobs"};
  return o;
}

// The llama's riding values, which its custom step writes into its record.
const Json kLlamaRiding = {{"v2", 0},
                           {"max_speed_forward", 4},
                           {"max_speed_reverse", 2},
                           {"accel", 4},
                           {"terrain_type", 3},
                           {"driver_attach_at", {{"x", 0}, {"y", 4.17}, {"z", -1.5}}},
                           {"driver_eye_offset", {{"x", 0}, {"y", 3}, {"z", 0}}},
                           {"driver_scale", {{"x", 1.0 / 3}, {"y", 1.0 / 3}}}};

// Fixture with ann beside a llama whose custom step steers it while it has a driver. Tests seat
// her, step the server or send controls, and then compare both sides of the link: the driver
// reference on the mob, and the attachment, mark, eye offset, size and animation on the player.
class RidingTest : public MobTest {
protected:
  RidingTest() : MobTest(riding_options()) {
    ground();
    MobHooks hooks;
    // Runs on the mob's step. Without a driver it returns true and touches nothing; with one it
    // lets drive do the steering and returns false.
    hooks.do_custom = [](Mob& mob, double dtime) {
      if (!mob.ref("driver")) return true;
      drive(mob, "walk", "stand", false, dtime);
      return false;
    };
    register_mob("test:llama", {{"hp_min", 20}, {"hp_max", 20}, {"jump_height", 6}}, hooks);
    ts.cmd("join ann");
    ts.cmd("pos ann 3,0.5,3");
    add_llama();
  }
  // Writes the riding values into the record of this one mob, not into the registered type, so
  // each new llama needs them again. The stored id is replaced, and seat and driver then refer to
  // the new llama.
  void add_llama() {
    llama = add("test:llama", {0.5, 1.5, 0.5});
    Mob m = mob(llama);
    for (const auto& [key, value] : kLlamaRiding.items()) m.set(key, value);
  }
  // Usable only while ann is on the server, because the lookup is dereferenced unchecked.
  Player& ann() { return *ts.api().players().get("ann"); }
  // A missing entry and an entry set to false both count as not attached. Using find keeps the
  // check from adding an entry itself.
  bool marked(const std::string& name = "ann") {
    auto& map = *find_vkt_player(ts.api())->player_attached;
    auto it = map.find(name);
    return it != map.end() && it->second;
  }
  void seat() {
    Mob m = mob(llama);
    attach(m, ann());
  }
  bool riding() { return ts.api().objects().attached_to(ann()) != nullptr; }
  ObjectPtr driver() { return mob(llama).ref("driver"); }
  std::string animation() { return find_player_api(ts.api())->get_animation(ann()).animation; }
  // Expects the player off every seat, with the seat's changes undone.
  void expect_unseated(const char* how) {
    EXPECT_FALSE(riding()) << how;
    EXPECT_FALSE(marked()) << how;
    EXPECT_EQ(ann().eye_offset_first(), (Vec3d{0, 0, 0})) << how;
    EXPECT_EQ(ann().properties().visual_size.x, 1) << how;
    EXPECT_EQ(animation(), "stand") << how;
  }

  uint64_t llama = 0;
};

TEST_F(RidingTest, SeatingWritesTheSeatDefaultsAndSitsAfterAFifthOfASecond) {
  // Registered without riding values, so attach has to fill in the seat position and scale that
  // are checked below.
  register_mob("test:horse", {{"hp_min", 20}, {"hp_max", 20}});
  uint64_t horse = add("test:horse", {4.5, 0.5, 0.5});
  // A yaw other than 0 makes the turned view tell: the seat's 90 degrees come off it, 2 - pi / 2 =
  // 0.429.
  ts.api().objects().get(horse)->set_yaw(2);
  Mob h = mob(horse);
  h.set("player_rotation", Json{{"x", 0}, {"y", 90}, {"z", 0}});
  attach(h, ann());
  EXPECT_EQ(own(horse)["driver_attach_at"], (Json{{"x", 0}, {"y", 0}, {"z", 0}}));
  EXPECT_EQ(own(horse)["driver_scale"], (Json{{"x", 1}, {"y", 1}}));
  EXPECT_EQ(mob(horse).ref("driver").get(), &ann());
  EXPECT_TRUE(riding());
  EXPECT_TRUE(marked());
  EXPECT_NEAR(ann().yaw(), 2 - std::numbers::pi / 2, 1e-9) << "the sideways seat turns the view";
  // The sitting pose comes with a delay, so it must be absent right after seating and present once
  // 0.3 s have passed.
  EXPECT_NE(animation(), "sit");
  ts.step(0.3);
  EXPECT_EQ(animation(), "sit");

  // Onto the llama: off the horse first.
  seat();
  // Changing mounts must clear the old mob's driver as well, or two mobs would claim the same
  // rider.
  EXPECT_FALSE(mob(horse).ref("driver"));
  EXPECT_EQ(driver().get(), &ann());
  EXPECT_EQ(ts.api().objects().attached_to(ann())->id(), llama);
  EXPECT_EQ(ann().eye_offset_first(), (Vec3d{0, 3, 0}));
  EXPECT_NEAR(ann().properties().visual_size.y, 1.0 / 3, 1e-9);
  EXPECT_EQ(ann().attachment().offset, (Vec3d{0, 4.17, -1.5}));
  EXPECT_NEAR(ann().yaw(), ts.api().objects().get(llama)->yaw(), 1e-9);

  // Seating again on the same mob could undo itself if the old seat were cleared after the new
  // driver is written. The driver and the mark must both survive.
  seat();
  EXPECT_EQ(driver().get(), &ann()) << "seated again on the same mob, it keeps its driver";
  EXPECT_TRUE(marked());
}

TEST_F(RidingTest, UnseatingSetsThePlayerDownBesideTheMob) {
  seat();
  ts.step(0.3);
  // A copy taken while she is still seated, as the expected landing place is measured from here.
  const Vec3d sat = ann().pos();
  detach(mobs(), ann(), {1, 0, 1});
  EXPECT_FALSE(driver());
  expect_unseated("detach");
  // The move follows detach with a delay. It adds the given offset and another 0.2 in height:
  // (1,0,1) becomes (1,0.2,1).
  ts.step(0.2);
  EXPECT_EQ(ann().pos(), (sat + Vec3d{1, 0.2, 1}));
  // Detaching a player who is not seated starts another delayed move, and she leaves before it is
  // due.
  detach(mobs(), ann(), {1, 0, 1});
  ts.cmd("leave ann");
  ts.step(0.2); // the delayed move finds nobody
}

TEST_F(RidingTest, RidersComeOffWhenTheyLeaveDieOrTheServerStops) {
  seat();
  ts.cmd("leave ann");
  // After leaving there is no player object to examine, so only the mob's side and the mark are
  // checked.
  EXPECT_FALSE(driver());
  EXPECT_FALSE(marked());

  ts.cmd("join ann");
  seat();
  ts.cmd("die ann");
  EXPECT_FALSE(driver());
  expect_unseated("death");

  ts.cmd("respawn ann");
  seat();
  ts.api().server().shutdown();
  EXPECT_FALSE(driver());
  expect_unseated("shutdown");
}

TEST_F(RidingTest, ARemovedMountLeavesItsRiderUnseated) {
  struct Case {
    const char* how;
    // Captures the fixture, so llama is read when the case runs and names the mob that add_llama
    // made last.
    std::function<void()> remove;
  };
  const Case cases[] = {
      {"remove", [this] { ts.api().objects().remove(ts.api().objects().get(llama)); }},
      {"unload", [this] { EXPECT_EQ(ts.cmd("unload 0,0,0")["ok"], true); }},
      {"death", [this] {
         Mob m = mob(llama);
         // The health has to be 0 before check_for_death is called, as that call looks at the
         // mob's current state.
         m.set("health", 0);
         check_for_death(m, "hit");
       }},
  };
  for (const Case& c : cases) {
    // Each case destroys the llama, and the unload also takes the ground away. The area is loaded
    // first, then the ground is laid and then a new llama is placed on it.
    if (!alive(llama)) {
      ts.cmd("emerge -16,-16,-16 15,15,15");
      ground();
      add_llama();
    }
    seat();
    c.remove();
    EXPECT_FALSE(alive(llama)) << c.how;
    expect_unseated(c.how);
  }
}

TEST_F(RidingTest, ForwardSpeedsUpToTheLimitAndBackwardNeedsAReverse) {
  seat();
  ObjectPtr l = ts.api().objects().get(llama);
  // A second without keys lets the seating finish, so the next second contains nothing but
  // acceleration.
  ts.step(1);
  ts.cmd("controls ann up=1");
  ts.step(1);
  // Each step adds 0.4 and friction takes 0.02.
  EXPECT_NEAR(own(llama)["v"].get<double>(), 10 * 0.38, 1e-9);
  EXPECT_NEAR(l->velocity().z, 3.8, 1e-9) << "looking along +z";
  // Going past the limit costs 1 in the same step, so the speed swings below 4 and does not rest
  // on it: 3.8 + 0.38 = 4.18 drops to 3.18, then 3.56, 3.94 and 4.32, which drops to 3.32.
  for (int i = 0; i < 20; ++i) {
    ts.step(0.1);
    EXPECT_LE(own(llama)["v"].get<double>(), 4 + 1e-9);
    EXPECT_GE(own(llama)["v"].get<double>(), 3);
  }
  // The record and the object get the same speed, so the step starts from 7 whichever of them it
  // reads, and ends at 6.38.
  mob(llama).set("v", 7);
  l->set_velocity({0, 0, 7});
  ts.step(0.1);
  EXPECT_NEAR(own(llama)["v"].get<double>(), 7 + 0.4 - 0.02 - 1, 1e-9) << "faster than the limit: 1 slower per step";

  // A mob with no reverse speed stands still under the backward key.
  ts.cmd("controls ann up=0");
  l->set_velocity({0, 0, 0});
  mob(llama).set("v", 0);
  mob(llama).set("max_speed_reverse", 0);
  // A name that drive is never given, since the hook passes "walk" and "stand". It survives only
  // if the step leaves the animation alone.
  mob(llama).object.animation_name = "idle";
  ts.cmd("controls ann down=1");
  ts.step(0.1);
  EXPECT_EQ(mob(llama).object.animation_name, "idle") << "nothing changes that step";
  EXPECT_EQ(own(llama)["v"], 0);
}

TEST_F(RidingTest, ARiddenLlamaFloatsInDeepWater) {
  fill({-8, -6, -8}, {8, 0, 8}, "test:water");
  fill({-8, -7, -8}, {8, -7, 8}, "test:stone");
  // Moved under water before ann is seated, about four nodes below the top layer of the pool at
  // height 0.
  ts.api().objects().get(llama)->set_pos({0.5, -4, 0.5});
  seat();
  ts.step(0.2); // standing still at first, it steers from the next step
  ObjectPtr l = ts.api().objects().get(llama);
  EXPECT_EQ(l->acceleration().y, 5) << "rising with 5 while the node above its middle is water";
  l->set_velocity({0, -1, 0});
  ts.step(0.1);
  EXPECT_EQ(l->acceleration().y, 20) << "20 while it sinks";
  // Faster than the float allows, so the next step has to bring the upward speed down to 5 or
  // less.
  l->set_velocity({0, 9, 0});
  ts.step(0.1);
  EXPECT_LE(l->velocity().y, 5);
  // Up and down around the surface, a little less each time, until it settles.
  bool settled = false;
  // Allows up to 15 s of bobbing. The comparison is exact, so coming close to the surface does not
  // count as settled.
  for (int i = 0; i < 150 && !settled; ++i) {
    ts.step(0.1);
    settled = l->pos().y == 0.5 && l->velocity().y == 0;
  }
  EXPECT_TRUE(settled) << "at the middle of the top water node";
}

TEST_F(RidingTest, LavaPunchesARiddenMobOnceASecond) {
  fill({-16, 1, -16}, {15, 1, 15}, "test:lava");
  mob(llama).set("lava_damage", 3);
  mob(llama).set("terrain_type", 0);
  seat();
  ts.cmd("controls ann up=1");
  ts.events.clear();
  // The steps are 0.1 s long and a punch needs more than 1 s, so about 1.1 s pass between punches.
  // That gives two within 3.05 s and leaves 14 health.
  ts.step(3.05);
  EXPECT_EQ(own(llama)["health"], 20 - 2 * 3) << "each time more than 1 s of steering in lava has added up";
}

TEST_F(RidingTest, AFlyerFollowsTheLookAndShootsWithAttackAndSneak) {
  EntityDef arrow;
  arrow.name = "test:fireball";
  ts.api().objects().register_entity(arrow);
  register_mob("test:dragon", {{"fly", true}, {"hp_min", 50}, {"hp_max", 50}});
  uint64_t dragon = add("test:dragon", {0.5, 10, 0.5});
  Mob d = mob(dragon);
  attach(d, ann());
  ts.cmd("look ann 0 0");
  ts.cmd("controls ann up=1");
  // The dragon has no custom step and the server is not stepped here, so the velocity read next is
  // just what fly wrote: 5 along the look and 2 upwards.
  fly(d, 0.1, 5, true, "test:fireball", "fly", "stand");
  EXPECT_EQ(d.object.velocity(), (Vec3d{0, 2, 5}));
  EXPECT_NEAR(d.object.yaw(), 1.57 + 1.5 * std::numbers::pi, 1e-9);
  // Letting go of the forward key stops the horizontal flight, sneak lowers the dragon, and dig
  // together with sneak fires.
  ts.cmd("controls ann up=0 dig=1 sneak=1");
  fly(d, 0.1, 5, true, "test:fireball", "fly", "stand");
  EXPECT_EQ(d.object.velocity(), (Vec3d{0, -2, 0}));
  std::vector<ObjectPtr> shots;
  for (const ObjectPtr& o : ts.api().objects().table().all())
    if (o->type_name() == "test:fireball") shots.push_back(o);
  // Counts over both calls of fly, so it also shows that the first one, without dig, fired
  // nothing. It must stop the test on failure because shots[0] is read next.
  ASSERT_EQ(shots.size(), 1u);
  // The shot starts 1.5 above and 2.5 ahead of the dragon, along the look towards +z.
  EXPECT_EQ(shots[0]->pos(), (d.pos() + Vec3d{0, 1.5, 2.5}));
  EXPECT_EQ(shots[0]->velocity(), (Vec3d{0, 0, 6}));
  EXPECT_EQ(entity_of(shots[0])->field("switch"), 1);
  // The identity ties the shot to the dragon that fired it, not to its rider.
  EXPECT_EQ(entity_of(shots[0])->field("owner_id"), d.object.identity());
}

} // namespace
} // namespace vk::test
