// Punches of mobs: damage, immunity, healing, wear, sounds, blood,
// knockback, running, striking back and calls for help; blast damage.
#include <cmath>

#include "engine/core/settings.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"
#include "mods/vkt_mobs/mob_blast.h"
#include "mods/vkt_mobs/mob_targets.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Appends enable_damage after the caller's settings and replaces the module list of mob_options
// with one that also loads hudbars and vkt_hunger. The exhaustion test dereferences the result of
// find_vkt_hunger, so that module has to be in the list.
TestServerOptions with_hunger(std::vector<std::pair<std::string, std::string>> settings = {}) {
  settings.emplace_back("enable_damage", "true");
  TestServerOptions o = mob_options(std::move(settings));
  o.modules = std::vector<std::string>{"vkt_init", "vkt_worlds", "vkt_weather", "hudbars", "vkt_hunger", "vkt_mobs"};
  return o;
}

// Fixture for all punch tests: flat ground, three tools that differ in one property each, a bell
// with its own sounds, a pig with a fixed 20 health, and alice standing at the origin. Tests call
// wield, then add a mob with pig, then punch it by id and read its record or the collected events.
// Nothing here steps the server, so velocities and timers are read just as the punch left them.
class PunchTest : public MobTest {
protected:
  explicit PunchTest(TestServerOptions options = with_hunger()) : MobTest(std::move(options)) {
    ground();
    ItemRegistry& items = ts.api().items();
    auto tool = [&items](const std::string& name, double interval, std::map<std::string, int> damage) {
      ItemDef d;
      d.name = name;
      ToolCapabilities caps;
      caps.full_punch_interval = interval;
      caps.damage_groups = std::move(damage);
      d.tool_capabilities = caps;
      items.register_tool(d);
    };
    // All three tools deal 4 fleshy damage. The club differs from the sword only in its interval
    // and the pusher only in its knockback group, so a difference in wear or push can be traced to
    // that one value.
    tool("test:sword", 1.0, {{"fleshy", 4}});
    tool("test:club", 1.4, {{"fleshy", 4}});
    tool("test:pusher", 1.0, {{"fleshy", 4}, {"knockback", 5}});
    ItemDef bell;
    bell.name = "test:bell";
    bell.custom["sounds"] = Json::array({"bell_1", "bell_2"});
    // The capabilities must be assigned before the next line reaches into them through the arrow.
    bell.tool_capabilities = ToolCapabilities{};
    bell.tool_capabilities->damage_groups = {{"fleshy", 2}};
    items.register_tool(bell);
    // Equal hp_min and hp_max leave no random range, so tests can compare health with exact
    // numbers such as 20 - 4 = 16.
    register_mob("test:pig", {{"hp_min", 20}, {"hp_max", 20}});
    ts.cmd("join alice");
    ts.cmd("pos alice 0,0.5,0");
  }
  // Overwrites slot 1 and selects it. Wielding the same tool again therefore gives a fresh stack,
  // which the wear test relies on.
  void wield(const std::string& item, const std::string& player = "alice") {
    ts.cmd("setstack " + player + " main 1 " + item);
    ts.cmd("wield " + player + " 1");
  }
  // A pig 2 nodes along +x from alice.
  uint64_t pig(const std::string& name = "test:pig", double x = 2) { return add(name, {x, 1.5, 0}); }
  // Without seconds the argument is left out and the sword deals its full 4 damage. The command's
  // reply is returned so that callers can check "ok" for refused punches.
  Json punch(uint64_t id, const std::string& seconds = "", const std::string& player = "alice") {
    return ts.cmd("punchobj " + player + " " + std::to_string(id) + (seconds.empty() ? "" : " " + seconds));
  }
  double health(uint64_t id) { return own(id)["health"].get<double>(); }
  ObjectPtr alice() { return ts.api().players().get("alice"); }
  // Searches the whole serialised event, so the text may sit in any field and may be a mere prefix
  // such as "bell_". Events pile up until ts.events is cleared, so clear it before the punch to be
  // counted.
  size_t count_events(const std::string& kind, const std::string& text) {
    size_t n = 0;
    for (const Json& e : ts.events)
      if (e["event"] == kind && e.dump().find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PunchTest, DamageFollowsTheIntervalArmourAndImmunity) {
  struct Case {
    const char* weapon;
    const char* seconds;
    // Null leaves the field out of the definition altogether.
    Json immune_to;
    // Health lost out of 10; a negative number means health gained.
    double lost;
  };
  // Damage scales with the share of the interval that has passed: 4 * 0.5 / 1.0 = 2. An immunity
  // entry for the wielded weapon replaces the damage with its number, or with 0 if it has none.
  // Entries for other weapons are passed over, and -2 heals the mob from 10 to 12, above its
  // hp_max.
  const Case cases[] = {
      {"test:sword", "", nullptr, 4},
      {"test:sword", "0.5", nullptr, 2},
      {"test:sword", "0", nullptr, 0}, // 0 counts as 0.2: 0.8, below 1, no hit
      {"test:sword", "", Json::array({Json::array({"test:sword", 1})}), 1},
      {"test:sword", "", Json::array({Json::array({"test:sword"})}), 0},
      {"test:sword", "", Json::array({Json::array({"test:club", 9}), Json::array({"test:sword", -2})}), -2},
  };
  wield("test:sword");
  for (const Case& c : cases) {
    Json fields = {{"hp_min", 10}, {"hp_max", 10}};
    if (!c.immune_to.is_null()) fields["immune_to"] = c.immune_to;
    // The same name is registered again for each case, before the mob is added, so that the new
    // mob gets this case's fields.
    register_mob("test:target", fields);
    uint64_t id = pig("test:target");
    // The command reports success even where the punch takes no health, as in the 0 second case.
    EXPECT_EQ(punch(id, c.seconds)["ok"], true);
    EXPECT_EQ(10 - health(id), c.lost) << c.seconds << " " << c.immune_to.dump();
    // The next target is placed on the same spot, so this one has to go first.
    ts.api().objects().remove(ts.api().objects().get(id));
  }
  // Armour of 50 lets half of the damage through: 4 * 50 / 100 = 2, so 10 becomes 8.
  register_mob("test:plated", {{"hp_min", 10}, {"hp_max", 10}, {"armor", 50}});
  uint64_t plated = pig("test:plated");
  punch(plated);
  EXPECT_EQ(health(plated), 8);
}

TEST_F(PunchTest, WeaponsWearOutsideCreativeWorldsOnly) {
  // Wear grows with the punch interval. The club's 167 is one less than 120 * 1.4 = 168, so a
  // change in the rounding or order of that calculation shows up here.
  for (auto [weapon, wear] : {std::pair{"test:sword", 120}, std::pair{"test:club", 167}}) {
    wield(weapon);
    uint64_t id = pig();
    punch(id);
    EXPECT_EQ(static_cast<Player&>(*alice()).wielded_item().wear(), wear) << weapon;
    ts.api().objects().remove(ts.api().objects().get(id));
  }
  wield("test:sword");
  // Switched on while the server runs, so the punch has to see the current value of the setting.
  // The sword was wielded anew just before, and its wear of 0 is that of an unused tool.
  ts.cmd("setting creative_mode true");
  punch(pig());
  EXPECT_EQ(static_cast<Player&>(*alice()).wielded_item().wear(), 0);
}

TEST_F(PunchTest, PlayersTireAndHitSoundsComeFromTheWeapon) {
  VktHunger& hunger = *find_vkt_hunger(ts.api());
  // Exhaustion is compared as a difference, so whatever alice has gathered before does not matter.
  double before = hunger.get_exhaustion(alice().get());
  wield("test:sword");
  ts.events.clear();
  punch(pig());
  EXPECT_EQ(hunger.get_exhaustion(alice().get()) - before, VktHunger::EXHAUST_ATTACK);
  EXPECT_EQ(count_events("sound", "default_punch"), 1u) << "a tool without a sound table";

  ItemDef block;
  block.name = "test:block";
  block.groups = {{"cracky", 3}};
  ts.api().items().register_node(block);
  wield("test:block");
  ts.events.clear();
  // A hand-held block punches with the hand's damage: let it count.
  Mob m = mob(pig("test:pig", -2));
  // Calling punch directly lets the test supply its own capabilities while the block remains the
  // wielded item that decides the sound. The damage is 3, so 20 becomes 17, which proves that the
  // silent punch did land.
  ToolCapabilities fist;
  fist.damage_groups = {{"fleshy", 3}};
  ts.api().objects().punch(m.object, alice().get(), 1.0, &fist, std::nullopt);
  EXPECT_EQ(health(m.object.id()), 17);
  EXPECT_EQ(count_events("sound", "default_punch"), 0u) << "named node sounds only: no hit sound";

  wield("test:bell");
  ts.events.clear();
  uint64_t rung = pig("test:pig", 2);
  punch(rung);
  // The prefix matches either bell sound: one of the two has to play, but not both.
  EXPECT_EQ(count_events("sound", "bell_"), 1u);
  EXPECT_EQ(count_events("particlespawner", "mobs_blood.png"), 1u);
}

TEST_F(PunchTest, ABloodlessMobNeverBleeds) {
  register_mob("test:ghost", {{"hp_min", 20}, {"hp_max", 20}, {"blood_amount", 0}});
  wield("test:sword");
  ts.events.clear();
  punch(pig("test:ghost"));
  EXPECT_EQ(count_events("particlespawner", "mobs_blood"), 0u);
}

// Hands the setting to the base fixture, so it is in place when the server is built.
class BloodlessWorldTest : public PunchTest {
protected:
  BloodlessWorldTest() : PunchTest(with_hunger({{"mobs_disable_blood", "true"}})) {}
};

TEST_F(BloodlessWorldTest, NoBloodShows) {
  wield("test:sword");
  ts.events.clear();
  uint64_t id = pig();
  punch(id);
  // The lost health shows that the punch landed, so the missing blood is not due to a miss.
  EXPECT_EQ(health(id), 16);
  EXPECT_EQ(count_events("particlespawner", "mobs_blood"), 0u);
}

TEST_F(PunchTest, KnockbackDependsOnTheIntervalAndTheKnockbackGroup) {
  struct Case {
    const char* weapon;
    // Horizontal speed along the direction from the puncher to the mob.
    double push;
  };
  // The sword and the pusher share the interval 1.0, so 1.2 against 5 is the effect of the
  // knockback group. The club's longer interval of 1.4 leaves no push at all.
  for (const Case& c : {Case{"test:sword", 1.2}, Case{"test:club", 0}, Case{"test:pusher", 5}}) {
    wield(c.weapon);
    uint64_t id = pig();
    punch(id);
    Mob m = mob(id);
    // The direction has a vertical part, which shortens the horizontal push. From alice at
    // (0,0.5,0) to the pig at (2,1.5,0) it is (2,1,0), or about 0.894 along x once scaled to
    // length 1, so the sword gives 1.2 * 0.894 = 1.073.
    Vec3d dir = m.pos() - alice()->pos();
    dir = dir * (1 / dir.length());
    EXPECT_NEAR(m.object.velocity().x, dir.x * c.push, 1e-9) << c.weapon;
    EXPECT_NEAR(m.object.velocity().z, dir.z * c.push, 1e-9) << c.weapon;
    // The lift is 2 for each weapon, even for the club that gives no horizontal push.
    EXPECT_EQ(m.object.velocity().y, 2) << c.weapon;
    EXPECT_EQ(m.number("pause_timer"), 0.25);
    ts.api().objects().remove(&m.object);
  }
  wield("test:sword");
  uint64_t soft = pig();
  punch(soft, "0.5");
  EXPECT_EQ(mob(soft).number("pause_timer"), 0) << "no knockback below the full interval";
}

TEST_F(PunchTest, AWildRunawayAnimalTurnsToFleeButEndsAttacking) {
  register_mob("test:llama", {{"hp_min", 20}, {"hp_max", 20}, {"runaway", true}});
  // Being passive is the only difference from the llama. The llama turns to flee and then strikes
  // back, while the passive hare keeps running.
  register_mob("test:hare", {{"hp_min", 20}, {"hp_max", 20}, {"runaway", true}, {"passive", true}});
  wield("test:sword");
  uint64_t llama = pig("test:llama"), hare = pig("test:hare", -2);
  punch(llama);
  punch(hare);
  EXPECT_EQ(own(llama)["state"], "attack");
  EXPECT_EQ(mob(llama).ref("attack"), alice());
  EXPECT_EQ(own(llama)["delay"], 6) << "it turned away first";
  EXPECT_EQ(own(hare)["state"], "runaway");
  EXPECT_EQ(own(hare)["runaway_timer"], 0);
}

TEST_F(PunchTest, OwnersPetsAndKin) {
  register_mob("test:dog", {{"hp_min", 20}, {"hp_max", 20}, {"owner", "alice"}, {"owner_loyal", true}});
  register_mob("test:wolf", {{"hp_min", 20}, {"hp_max", 20}, {"group_attack", true}});
  // The fox names the wolf in its group_attack, while the wolf and the hen only say true, which
  // covers their own kind.
  register_mob("test:fox", {{"hp_min", 20}, {"hp_max", 20}, {"group_attack", {"test:wolf"}}});
  register_mob("test:hen", {{"hp_min", 20}, {"hp_max", 20}, {"group_attack", true}});
  wield("test:sword");
  uint64_t dog = add("test:dog", {-3, 1.5, 3});
  uint64_t wolf = pig("test:wolf"), pack = add("test:wolf", {4, 1.5, 4});
  uint64_t fox = add("test:fox", {-4, 1.5, -4}), hen = add("test:hen", {0, 1.5, 5});
  // One punch serves four checks: the loyal dog goes for the wolf, the second wolf and the fox go
  // for alice, and the hen stays out of it.
  punch(wolf);
  EXPECT_EQ(mob(dog).ref("attack")->id(), wolf) << "loyal to the puncher";
  EXPECT_EQ(mob(pack).ref("attack"), alice()) << "its kind comes to help";
  EXPECT_EQ(mob(fox).ref("attack"), alice()) << "it answers the wolf's call";
  EXPECT_FALSE(mob(hen).ref("attack")) << "another kind";

  punch(dog);
  // The dog may still hold the wolf as its target from the punch before, so the check asks only
  // that the target is not alice.
  EXPECT_NE(mob(dog).ref("attack"), alice()) << "a pet does not turn on its owner";
}

TEST_F(PunchTest, ATamedMobCaughtInABlastNeverTargetsItself) {
  register_mob("test:llama", {{"hp_min", 40}, {"hp_max", 40}, {"owner", "bob"}, {"group_attack", true}});
  uint64_t llama = add("test:llama", {8, 1.5, 8}), kin = add("test:llama", {9, 1.5, 8});
  Mob m = mob(llama);
  // The blast is centred on the llama itself, with its kin 1 node away. The llama has to lose
  // health without becoming its own target, and without calling its kin against itself.
  entity_physics(ts.api(), m.pos(), 1);
  EXPECT_LT(health(llama), 40);
  EXPECT_FALSE(m.ref("attack"));
  EXPECT_NE(m.text("state"), "attack");
  EXPECT_NE(mob(kin).ref("attack"), m.object.shared_from_this());
}

TEST_F(PunchTest, BlastDamageFallsWithDistance) {
  // With 40 health even the strongest hit of 16 leaves 24, so each dummy is still there to be read
  // afterwards.
  register_mob("test:dummy", {{"hp_min", 40}, {"hp_max", 40}, {"knock_back", false}});
  // Radius 2 reaches 4 nodes: 16 within 1 node, 8 at 2, 4 at 4, nothing beyond.
  struct Case {
    double dx, lost;
  };
  // The hits fit 16 / distance, with a distance below 1 counted as 1: 0.5 gives 16, 2 gives 8 and
  // 4 gives 4. The last dummy stands just outside the reach.
  const Case cases[] = {{0.5, 16}, {2, 8}, {4, 4}, {4.5, 0}};
  std::vector<uint64_t> ids;
  // All dummies are placed before the single blast, so they share one centre and one radius.
  for (const Case& c : cases) ids.push_back(add("test:dummy", {10 + c.dx, 1.5, 10}));
  entity_physics(ts.api(), {10, 1.5, 10}, 2);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(40 - health(ids[i]), cases[i].lost) << cases[i].dx;
}

TEST_F(PunchTest, ExplosionsSoundAndSmokeButChangeNoNode) {
  ts.events.clear();
  fill({1, 1, 1}, {3, 3, 3}, "test:stone");
  mobs().explosion({2, 2, 2}, 3);
  EXPECT_EQ(count_events("sound", "tnt_explode"), 1u);
  bool smoke = false;
  for (const Json& e : ts.events)
    if (e["event"] == "particlespawner" && e["texture"] == "tnt_smoke.png") {
      smoke = true;
      EXPECT_EQ(e["minsize"], 9);
      EXPECT_EQ(e["maxsize"], 15);
      EXPECT_EQ(e["amount"], 32);
    }
  EXPECT_TRUE(smoke);
  // The stone cube has 3 * 3 * 3 = 27 nodes and surrounds the centre of the explosion, so a single
  // dug node would lower the count.
  EXPECT_EQ(ts.cmd("find 1,1,1 3,3,3 test:stone")["positions"].size(), 27u);
  ts.events.clear();
  // Here the sound name comes from the table passed in, in place of tnt_explode above.
  mobs().boom(Json{{"explode", "creeper_boom"}, {"distance", 20}}, {2, 2, 2}, 1);
  EXPECT_EQ(count_events("sound", "creeper_boom"), 1u);
}

TEST_F(PunchTest, PunchesWithoutCapabilitiesOrHitterAndHostileInput) {
  uint64_t id = pig();
  Mob m = mob(id);
  // Without capabilities the punch takes no health and leaves a log line instead.
  ts.api().objects().punch(m.object, alice().get(), 1.0, nullptr);
  EXPECT_EQ(health(id), 20);
  EXPECT_TRUE(ts.log.contains("[mobs] Mod profiling enabled, damage not enabled"));

  ToolCapabilities caps;
  caps.damage_groups = {{"fleshy", 5}};
  // Without a hitter the damage still counts, 20 - 5 = 15, but there is nobody to strike back at,
  // so the mob must not enter the attack state.
  ts.api().objects().punch(m.object, nullptr, 1.0, &caps);
  EXPECT_EQ(health(id), 15);
  EXPECT_NE(m.text("state"), "attack");

  wield("test:sword");
  // Negative, non-finite and non-numeric times are refused by the command. The health check at the
  // end covers these refusals together with the one for reach: it must still be 15.
  for (const char* bad : {"-1", "nan", "inf", "x"}) EXPECT_EQ(punch(id, bad)["ok"], false) << bad;
  ts.cmd("pos alice 30,0.5,0");
  EXPECT_EQ(punch(id)["ok"], false) << "beyond reach";
  EXPECT_EQ(health(id), 15);
}

} // namespace
} // namespace vk::test
