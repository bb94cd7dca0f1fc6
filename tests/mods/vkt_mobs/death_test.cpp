// The death check and the drops: cooked drops in lava, raw ones otherwise,
// none for young animals, the death animation and the hook.
#include "mods/vkt_mobs/mob_death.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Checks what check_for_death answers and what a dying mob leaves behind. Most tests set the
// health by hand, call the check and read the items lying in the world through dropped(); the lava
// and fall test lets the server do the damage instead. The shared drop list has chance 1 and equal
// min and max, so the expected stacks are exact.
const Json kDrops = Json::array({{{"name", "test:beef"}, {"chance", 1}, {"min", 2}, {"max", 2}},
                                 {{"name", "test:leather"}, {"chance", 1}, {"min", 1}, {"max", 1}}});

class MobDeathTest : public MobTest {
protected:
  MobDeathTest() { ground(); }
};

TEST_F(MobDeathTest, LavaCooksTheDropsAFallDropsThemRaw) {
  // Lava damage of 50 against 5 hit points kills at the first hit.
  register_mob("test:cow", {{"drops", kDrops}, {"lava_damage", 50}, {"hp_min", 5}, {"hp_max", 5}});
  fill({0, 1, 0}, {0, 1, 0}, "test:lava");
  uint64_t burnt = add("test:cow", {0, 1.6, 0});
  ts.step(1.2);
  EXPECT_FALSE(alive(burnt));
  // Beef has a cooked form; leather has none and drops as it is.
  EXPECT_EQ(dropped(), (std::vector<std::string>{"test:cooked_beef 2", "test:leather"}));
  // The first cow's items must go, or dropped() would list them along with the second cow's.
  for (const ObjectPtr& o : ts.api().objects().table().all()) ts.api().objects().remove(o);

  // Away from the lava node at the origin, so only the fall can kill it.
  uint64_t fallen = add("test:cow", {8, 30, 8});
  ts.step(6);
  EXPECT_FALSE(alive(fallen));
  EXPECT_EQ(dropped(), (std::vector<std::string>{"test:beef 2", "test:leather"}));
}

TEST_F(MobDeathTest, YoungAnimalsDropNothingYoungMonstersDo) {
  register_mob("test:calf", {{"drops", kDrops}, {"child", true}});
  register_mob("test:imp", {{"drops", kDrops}, {"child", true}, {"type", "monster"}});
  for (const char* name : {"test:calf", "test:imp"}) {
    Mob m = mob(add(name, {0, 1.6, 0}));
    m.set("health", 0);
    EXPECT_EQ(check_for_death(m, "hit"), true);
  }
  // Two deaths but one set of drops: the calf, which names no type, gives nothing, while the
  // monster is not spared for being young.
  EXPECT_EQ(dropped(), (std::vector<std::string>{"test:beef 2", "test:leather"}));
}

TEST_F(MobDeathTest, DropEntriesWithOddNumbers) {
  // The last entry has no name and is passed over without stopping the rest.
  register_mob("test:odd", {{"drops", Json::array({{{"name", "test:beef"}, {"min", 0}, {"max", 0}},
                                                   {{"name", "test:leather"}, {"chance", 0}, {"min", 3}, {"max", 3}},
                                                   {{"chance", 1}}})}});
  Mob m = mob(add("test:odd", {0, 1.6, 0}));
  // Below zero is as dead as zero.
  m.set("health", -3);
  check_for_death(m, "");
  EXPECT_EQ(dropped(), (std::vector<std::string>{"test:leather 3"})) << "count 0 drops nothing; chance 0 counts as 1";
}

TEST_F(MobDeathTest, HealthIsCappedAndHurtMobsRememberTheirTag) {
  register_mob("test:pig", {{"hp_min", 8}, {"hp_max", 8}, {"sounds", {{"damage", "pig_hurt"}}}});
  Mob m = mob(add("test:pig", {0, 1.6, 0}));
  // No value for an untouched mob; false, further down, means that its health changed but it lives
  // on.
  EXPECT_EQ(check_for_death(m, ""), std::nullopt);
  m.set("nametag", "Babe");
  m.set("health", 20);
  EXPECT_EQ(check_for_death(m, ""), false);
  // 20 is cut down to hp_max.
  EXPECT_EQ(m.number("health"), 8);
  EXPECT_EQ(m.text("nametag2"), "Babe");
  m.set("nametag", "Other");
  m.set("health", 5);
  EXPECT_EQ(check_for_death(m, "hit"), false);
  EXPECT_EQ(m.text("nametag2"), "Babe") << "the tag of the first hurt is kept";
}

TEST_F(MobDeathTest, DeathAnimationRemovesTheMobLater) {
  register_mob("test:bear", {{"animation", {{"die_start", 0}, {"die_end", 30}, {"die_speed", 0}}},
                             {"attack_type", "dogfight"}});
  uint64_t id = add("test:bear", {0, 1.6, 0});
  Mob m = mob(id);
  m.set("health", 0);
  ts.events.clear();
  EXPECT_EQ(check_for_death(m, "hit"), true);
  // A true answer means dying, not gone: with a death animation the object stays until the
  // animation has run.
  EXPECT_TRUE(alive(id));
  EXPECT_EQ(m.text("state"), "die");
  EXPECT_EQ(entity(id)["animation"], "die");
  // 30 frames at 15 per second take 2 s, so the mob is there at 1.9 s and gone at 2.2 s.
  ts.step(1.9); // die_speed 0 counts as 15: 2 s
  EXPECT_TRUE(alive(id));
  ts.step(0.3);
  EXPECT_FALSE(alive(id));
}

TEST_F(MobDeathTest, AnOnDieHookReplacesTheDeath) {
  int calls = 0;
  MobHooks hooks;
  hooks.on_die = [&calls](Mob&, const Vec3d&) { ++calls; };
  register_mob("test:phoenix", {{"animation", {{"die_start", 0}, {"die_end", 30}}}}, hooks);
  uint64_t id = add("test:phoenix", {0, 1.6, 0});
  Mob m = mob(id);
  m.set("health", 0);
  check_for_death(m, "hit");
  EXPECT_EQ(calls, 1);
  // Gone at once although death frames are defined: with the hook set, the animation is not waited
  // for.
  EXPECT_FALSE(alive(id));
}

class NoDropsTest : public MobTest {
protected:
  NoDropsTest() : MobTest(mob_options({{"mobs_drop_items", "false"}})) {}
};

TEST_F(NoDropsTest, NothingDropsWithTheSettingOff) {
  register_mob("test:cow", {{"drops", kDrops}});
  Mob m = mob(add("test:cow"));
  m.set("health", 0);
  // The setting stops the drops only; the death itself goes on.
  EXPECT_EQ(check_for_death(m, "lava"), true);
  EXPECT_TRUE(dropped().empty());
}

} // namespace
} // namespace vk::test
