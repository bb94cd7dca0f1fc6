/*
 * Runs the object verbs of the console through ts.cmd, which takes a command line and returns the
 * answer as Json, and compares the answers with the state of the object manager. Entities are
 * registered and often added through the api first, so a test can watch the object itself while a
 * command works on it.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"
#include "support/test_server.h"

using namespace vk;

TEST(ObjectCommands, AddAndListEntitiesAndItems) {
  test::TestServer ts({.start = false});
  EntityDef def;
  def.name = "test:thing";
  ts.api().objects().register_entity(def);
  ItemDef dirt;
  dirt.name = "test:dirt";
  ts.api().items().register_item(dirt);

  Json added = ts.cmd("addentity 1,2,3 test:thing some state");
  ASSERT_TRUE(added["ok"]) << added;
  EXPECT_EQ(added["type"], "test:thing");
  Json item = ts.cmd("additem 5,2,3 test:dirt 4");
  ASSERT_TRUE(item["ok"]) << item;
  EXPECT_EQ(item["type"], "__builtin:item");

  Json all = ts.cmd("objects");
  ASSERT_EQ(all["objects"].size(), 2u);
  EXPECT_EQ(all["objects"][0]["pos"], "(1,2,3)");
  // Radius 1 around the entity: the item at (5,2,3) is 4 away and drops out.
  Json near = ts.cmd("objects 1,2,3 1");
  ASSERT_EQ(near["objects"].size(), 1u);
  EXPECT_EQ(near["objects"][0]["identity"], added["identity"]);

  // Each line breaks one thing: an unknown entity, an unreadable position, a missing item, a count
  // that is no number, a missing radius, a negative radius.
  for (const char* bad : {"addentity 1,2,3 test:none", "addentity nowhere test:thing", "additem 1,2,3",
                          "additem 1,2,3 test:dirt lots", "objects 1,2,3", "objects 1,2,3 -4"}) {
    Json r = ts.cmd(bad);
    EXPECT_FALSE(r["ok"]) << bad;
    EXPECT_TRUE(r.contains("error")) << bad;
  }
}

// setobj reads every value before it changes anything: positions inside the
// world, bounded finite speeds, whole hit points of 0 to 65535.
TEST(ObjectCommands, SetobjRefusesValuesOutsideTheirRangeAndChangesNothing) {
  test::TestServer ts({.start = false});
  EntityDef def;
  def.name = "test:thing";
  def.initial_properties.physical = true;
  ts.api().objects().register_entity(def);
  ObjectPtr thing = ts.api().objects().add_entity({1, 2, 3}, "test:thing");
  ASSERT_TRUE(thing);
  const std::string id = std::to_string(thing->id());
  // Several values lie just past a limit, such as 31000.5, -1001 and 65536. The last two lines
  // pair a good value with a bad one: applying hp=0 or pos=4,5,6 as soon as it was read would show
  // up as a removed or moved entity.
  for (const char* args : {"pos=2147483647,-0.5,2147483647", "pos=1e300,0,0", "pos=0,31000.5,0", "vel=1e300,0,0",
                           "vel=0,-1001,0", "yaw=inf", "hp=-1", "hp=65536", "hp=2.5", "hp=0 pos=1,2",
                           "pos=4,5,6 vel=0,0,1e9"}) {
    Json r = ts.cmd("setobj " + id + " " + args);
    EXPECT_EQ(r["ok"], false) << args;
    EXPECT_EQ(thing->pos(), (Vec3d{1, 2, 3})) << args;
    EXPECT_EQ(thing->velocity(), (Vec3d{})) << args;
    EXPECT_FALSE(thing->removed()) << args;
  }
  // The limits themselves are allowed: 31000 for a coordinate, 1000 for a speed, 65535 for hit
  // points.
  Json r = ts.cmd("setobj " + id + " pos=31000,-31000,0.5 vel=1000,-1000,0 yaw=-7 hp=65535");
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(thing->pos(), (Vec3d{31000, -31000, 0.5}));
  EXPECT_EQ(thing->hp(), 65535);
  EXPECT_EQ(ts.cmd("step 1")["ok"], true);
}

// Hit points of 0 remove the entity; the answer is made from what was read
// before (a sanitizer run catches a read of the freed entity).
TEST(ObjectCommands, SetobjHpZeroRemovesTheEntityAndAnswersItsId) {
  test::TestServer ts({.start = false});
  int deaths = 0;
  EntityDef def;
  def.name = "test:thing";
  def.on_death = [&](Entity&, ObjectRef*) { ++deaths; };
  ts.api().objects().register_entity(def);
  // Only the id is kept, so the test holds no pointer to the entity when the command removes it.
  uint64_t id = ts.api().objects().add_entity({1, 2, 3}, "test:thing")->id();
  Json r = ts.cmd("setobj " + std::to_string(id) + " hp=0");
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(r["id"], id);
  EXPECT_EQ(r["removed"], true);
  // Setting 0 hit points goes through the death callback, exactly once, and is not a bare removal.
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(ts.api().objects().get(id), nullptr);
  EXPECT_EQ(ts.cmd("setobj " + std::to_string(id) + " hp=3")["ok"], false);
}
