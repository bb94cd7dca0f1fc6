// The blaze and dragon fireballs, the dragon roar, and the endermite that
// never strikes.
#include <limits>

#include "engine/map/world.h"
#include "engine/objects/item_entity.h"
#include "creature_fixture.h"

namespace vk::test {
namespace {

// Damage is switched on so that hits show up in hit points, and the griefing switch goes in as the
// text "true" or "false", the form the settings take. It has to be decided here because the
// options are handed to the base fixture's constructor.
TestServerOptions hostile_options(bool griefing = true) {
  return creature_options({{"enable_damage", "true"}, {"mobs_griefing", griefing ? "true" : "false"}});
}

class Hostile : public CreatureTest {
protected:
  // The flag is a constructor parameter so that a derived fixture can run the same setup with
  // griefing off. Tests rely on the floor from ground() having its top layer at y 0, so the first
  // free cell is y 1.
  explicit Hostile(bool griefing = true) : CreatureTest(hostile_options(griefing)) {
    ground();
    ItemRegistry& items = ts.api().items();
    ItemDef grass;
    grass.name = "test:tallgrass";
    grass.drawtype = DrawType::plantlike;
    grass.walkable = false;
    // Grass that can be built over and is flammable gives the fire test an occupied cell that fire
    // may still replace, in contrast to water.
    grass.buildable_to = true;
    grass.groups = {{"flammable", 1}};
    items.register_node(grass);
    ts.cmd("join ann");
    ts.cmd("pos ann 10.5,0.5,10.5");
  }
  // A shot arrow at `pos` flying with `vel`, shot by `owner` (0: nobody).
  uint64_t shoot(const std::string& arrow, Vec3d pos, Vec3d vel, uint64_t owner = 0) {
    uint64_t id = add(arrow, pos);
    Entity* e = entity_of(ts.api().objects().get(id));
    e->set_field("switch", 1);
    // The owner is stored as the object's identity, not as the numeric id the caller passes. An
    // owner of 0 becomes an empty text.
    e->set_field("owner_id", owner ? ts.api().objects().get(owner)->identity() : "");
    e->set_velocity(vel);
    return id;
  }
  std::string node(const Pos& p) { return ts.api().world().get_node(p).name; }
  size_t count_events(const std::string& kind, const std::string& text) {
    size_t n = 0;
    // The text is searched in the whole dumped event, so it matches in whichever field it stands.
    for (const Json& e : ts.events)
      if (e["event"] == kind && e.dump().find(text) != std::string::npos) ++n;
    return n;
  }
  // The mob's health; a mob killed and removed has none left.
  double health(uint64_t id) {
    ObjectPtr o = ts.api().objects().get(id);
    // Minus infinity lets a "has less health than before" check hold for a mob that the hit killed
    // outright, while an equality check against the old health fails.
    if (!o || o->removed()) return -std::numeric_limits<double>::infinity();
    return mob_of(o.get(), mobs())->number("health");
  }
};

TEST_F(Hostile, ABlazeFireballLightsTheCellItCameThrough) {
  struct Case {
    const char* before; // the cell above the stone it strikes
    const char* after;
  };
  const Case cases[] = {
      {"air", "vkt_fire:fire"},
      {"test:tallgrass", "vkt_fire:fire"},
      {"test:water", "test:water"},
  };
  // The three stones stand at x -8, -5 and -2, so a fire lit in one case is not next to the cell
  // of the following case.
  int x = -8;
  for (const Case& c : cases) {
    const Pos stone{x, 0, -8};
    ts.api().world().set_node(stone + Pos{0, 1, 0}, Node{c.before});
    // The ball starts inside the stone's cell, which spans y -0.5 to 0.5. One step of 0.05 s at 12
    // down moves it 0.6, from 0.2 to -0.4, so it is still in that cell at the end of the step and
    // the cell above is the one it came through.
    uint64_t ball = shoot("mobs_qd:blaze_fireball", to_real(stone) + Vec3d{0, 0.2, 0}, {0, -12, 0});
    ts.cmd("step 0.05");
    EXPECT_FALSE(alive(ball)) << c.before;
    EXPECT_EQ(node(stone), "test:stone") << c.before;
    EXPECT_EQ(node(stone + Pos{0, 1, 0}), c.after) << c.before;
    x += 3;
  }
  // A node no module registers, as an old world holds it, takes no fire.
  const Pos old_cell{7, 1, -8};
  // Both corners are the same position, so the buffer holds one cell. Its content is swapped for
  // the id kept for the unregistered name and written back.
  VoxelBuffer v = ts.api().world().read_area(old_cell, old_cell);
  v.content[v.area.index(old_cell)] = ts.api().items().content_id_for_stored("gone:node");
  ts.api().world().write_area(v);
  shoot("mobs_qd:blaze_fireball", {7, 0.2, -8}, {0, -12, 0});
  ts.cmd("step 0.05");
  EXPECT_EQ(node(old_cell), "gone:node");
  // Protected ground takes no fire.
  ts.api().world().set_protection_handler([](const Pos& p, const std::string&) { return p.x > 0; });
  // The handler covers x above 0, which includes the old node's cell at x 7. It is set only after
  // that case, so the old node there was not spared by protection.
  shoot("mobs_qd:blaze_fireball", {4, 0.2, -8}, {0, -12, 0});
  ts.cmd("step 0.05");
  EXPECT_EQ(node({4, 1, -8}), "air");
}

class HostileWithoutGriefing : public Hostile {
protected:
  // The setting is part of the options, so it is in force from the start of the server rather than
  // changed midway.
  HostileWithoutGriefing() : Hostile(false) {}
};

TEST_F(HostileWithoutGriefing, FireballsLightNothingAndTheRoarChangesNoNode) {
  // This is the same shot as in the lighting test with air above the stone, so the missing fire
  // comes from the setting.
  shoot("mobs_qd:blaze_fireball", {-4, 0.2, -4}, {0, -12, 0});
  ts.cmd("step 0.05");
  EXPECT_EQ(node({-4, 1, -4}), "air");
  // The roar hangs still in the top layer of the floor for ten steps, half a second in all. It
  // must still be alive afterwards, or the untouched stone would prove nothing.
  uint64_t roar = shoot("mobs_qd:roar_of_the_dragon2", {-6, 0, -6}, {0, 0, 0});
  for (int i = 0; i < 10; ++i) ts.cmd("step 0.05");
  EXPECT_TRUE(alive(roar));
  // Only y -1 and 0 are compared, because the cells at y 1 are above the floor and hold no stone.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 0; ++dy) EXPECT_EQ(node({-6 + dx, dy, -6 + dz}), "test:stone");
}

TEST_F(Hostile, ABlazeFireballPunchesPlayersAndOtherMobsButNotItsShooter) {
  Player& ann = player("ann");
  uint64_t blaze = add("mobs_qd:blaze", {10.5, 3, 10.5});
  const int hp = ann.hp();
  // The motionless ball is placed half a node above ann's position, with the blaze overhead as its
  // shooter. One step is enough for the punch of 5.
  shoot("mobs_qd:blaze_fireball", {10.5, 1, 10.5}, {0, 0, 0}, blaze);
  ts.cmd("step 0.05");
  EXPECT_EQ(ann.hp(), hp - 5);

  // Ann is moved away first, so that neither of the next two balls can strike her instead of a
  // blaze.
  ts.cmd("pos ann 0.5,0.5,10.5");
  uint64_t other = add("mobs_qd:blaze", {-5.5, 3, 5.5});
  const double shooter_health = health(blaze), other_health = health(other);
  uint64_t ball = shoot("mobs_qd:blaze_fireball", {-5.5, 3.5, 5.5}, {0, 0, 0}, blaze);
  // Both balls hang 0.5 above the position where their blaze was added and name the same shooter.
  // The only difference that matters is whether the blaze is that shooter: the other one loses 5,
  // this one nothing.
  shoot("mobs_qd:blaze_fireball", {10.5, 3.5, 10.5}, {0, 0, 0}, blaze);
  ts.cmd("step 0.05");
  EXPECT_FALSE(alive(ball));
  EXPECT_EQ(health(other), other_health - 5) << "another blaze is hit";
  EXPECT_EQ(health(blaze), shooter_health) << "the shooter is passed by";
}

TEST_F(Hostile, ADragonFireballOnANodeBlastsAroundAndBreaksNothing) {
  uint64_t squid = add("mobs_qd:squid", {2.5, 1, 2.5});
  ts.cmd("pos ann 3.5,0.5,3.5");
  const int hp = player("ann").hp();
  const double squid_health = health(squid);
  // Earlier events are dropped so that the sound count at the end covers this blast alone.
  ts.events.clear();
  // At 6 down for 0.05 s the ball goes from y 0.2 to -0.1 and stays within the floor node it
  // strikes.
  shoot("mobs_qd:fireball2", {2.5, 0.2, 2.5}, {0, -6, 0});
  ts.cmd("step 0.05");
  EXPECT_EQ(node({2, 0, 2}), "test:stone");
  EXPECT_EQ(node({3, 0, 3}), "test:stone");
  EXPECT_LT(player("ann").hp(), hp);
  EXPECT_LT(health(squid), squid_health);
  EXPECT_EQ(count_events("sound", "tnt_explode"), 2u);
}

TEST_F(Hostile, TheRoarHurtsTheCrowdButNotTheDragonOrAnotherRoar) {
  ts.cmd("pos ann 0.5,1,0.5");
  uint64_t blaze = add("mobs_qd:blaze", {0.8, 1.5, 0.5});
  uint64_t dragon = add("mobs_qd:enderdragon", {0.5, 1.5, 0.8});
  // Everything is packed within a few tenths of a node of the second roar, so one step reaches the
  // whole crowd. The first roar is both a bystander that must survive and a second source of
  // damage.
  uint64_t other_roar = shoot("mobs_qd:roar_of_the_dragon2", {0.2, 1.5, 0.5}, {0, 0, 0});
  ObjectPtr item = add_item(ts.api().objects(), {0.5, 1.2, 0.2}, ItemStack("test:beef", 1));
  uint64_t roar = shoot("mobs_qd:roar_of_the_dragon2", {0.5, 1.5, 0.5}, {0, 0, 0});
  // Health is read after both roars exist but before the step. The loss of 10 is therefore the sum
  // of the two.
  const int hp = player("ann").hp();
  const double blaze_health = health(blaze), dragon_health = health(dragon);
  ts.cmd("step 0.05");
  EXPECT_EQ(player("ann").hp(), hp - 10) << "both roars strike a player";
  EXPECT_EQ(health(blaze), blaze_health - 10);
  EXPECT_EQ(health(dragon), dragon_health);
  EXPECT_TRUE(alive(other_roar));
  EXPECT_TRUE(alive(roar));
  EXPECT_TRUE(item->removed()) << "an item with no hit points left goes";
}

TEST_F(Hostile, TheRoarClearsItsCellButSparesProtectedOnes) {
  // The roar sits in the middle of a solid cube of 3 by 3 by 3 stones, and only the centre cell is
  // required to clear.
  fill({-1, 1, -1}, {1, 3, 1}, "test:stone");
  uint64_t roar = shoot("mobs_qd:roar_of_the_dragon2", {0, 2, 0}, {0, 0, 0});
  ts.cmd("step 0.05");
  EXPECT_EQ(node({0, 2, 0}), "air");

  // The cube is refilled so that the second half starts from whole stone. The same roar goes on,
  // now with every position protected, and all 27 stones must remain.
  fill({-1, 1, -1}, {1, 3, 1}, "test:stone");
  ts.api().world().set_protection_handler([](const Pos&, const std::string&) { return true; });
  ts.cmd("step 0.05");
  EXPECT_FALSE(alive(roar)) << "a protected roar removes itself";
  for (int x = -1; x <= 1; ++x)
    for (int y = 1; y <= 3; ++y)
      for (int z = -1; z <= 1; ++z) EXPECT_EQ(node({x, y, z}), "test:stone");
}

TEST_F(Hostile, TheRoarLastsEightSecondsOfWallClockTime) {
  double now = 1000.7;
  // The lambda holds a reference to the local variable, so assigning it moves the server's wall
  // clock without stepping the game.
  ts.api().clock().set_wall_source([&now] { return now; });
  uint64_t roar = shoot("mobs_qd:roar_of_the_dragon2", {0.5, 5, 0.5}, {0, 0, 0});
  ts.cmd("step 0.05");
  // Whole seconds are compared: 1008 - 1000 is 8 and the roar stays, although 8.2 s have passed.
  // At 1009.0 the difference is 9 and it goes. The three steps add up to only 0.15 s of game time,
  // so the steps cannot be what ends it.
  now = 1008.9; // 8 whole seconds after 1000
  ts.cmd("step 0.05");
  EXPECT_TRUE(alive(roar));
  now = 1009.0;
  ts.cmd("step 0.05");
  EXPECT_FALSE(alive(roar));
}

TEST_F(Hostile, AnEndermiteNextToAPlayerNeverHurtsThePlayer) {
  ts.cmd("pos ann 1.5,0.5,0.5");
  uint64_t mite = add("mobs_qd:endermite", {0.5, 0.5, 0.5});
  const int hp = player("ann").hp();
  // A hundred steps of 0.1 s give the mite ten seconds beside ann. Checking that it is alive rules
  // out that she went unhurt because it had vanished.
  for (int i = 0; i < 100; ++i) ts.cmd("step 0.1");
  EXPECT_TRUE(alive(mite));
  EXPECT_EQ(player("ann").hp(), hp);
}

} // namespace
} // namespace vk::test
