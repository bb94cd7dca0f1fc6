/*
 * Pins down the object manager's contract: adding and finding objects, saving blocks and restoring
 * them, attachment, punching and physics. A sheep type registered by the fixture logs its
 * activations, deaths and detached children as strings, so tests can compare which callbacks ran
 * and in what order. Much of the checking concerns callbacks that remove their own object while
 * the manager is still working on it, and handles that outlive their object.
 */
#include <gtest/gtest.h>

#include "engine/objects/object_manager.h"
#include "engine/server/engine.h"
#include "fake_player.h"
#include "grid_world.h"
#include "support/test_server.h"

using namespace vk;

namespace {

struct Objects : ::testing::Test {
  test::TestServer ts{{.start = false}};
  ObjectManager& om = ts.api().objects();
  test::GridWorld world;
  // Shared log of the sheep callbacks. Adding a sheep already writes to it, so tests clear it
  // before the part they compare.
  std::vector<std::string> calls;

  void SetUp() override {
    om.set_node_query(&world);
    EntityDef mob;
    mob.name = "mobs:sheep"; // any prefix
    mob.initial_properties.hp_max = 8;
    mob.fields = {{"_pfe_is_mob", true}, {"speed", 1}};
    // The last argument is the time spent stored, in seconds; it is cut to whole seconds in the
    // log.
    mob.on_activate = [this](Entity& self, const std::string& state, double dtime_s) {
      calls.push_back("activate:" + state + ":" + std::to_string(int(dtime_s)));
      // Kept in the entity's own record so that get_staticdata can return the same string at the
      // next save.
      if (!state.empty()) self.set_field("state", state);
    };
    mob.get_staticdata = [](Entity& self) {
      Json s = self.field("state", "");
      return s.get<std::string>();
    };
    mob.on_death = [this](Entity& self, ObjectRef* killer) {
      calls.push_back("death:" + std::string(killer ? killer->identity() : "nobody"));
    };
    mob.on_detach_child = [this](Entity& self, ObjectRef& child) {
      // Logs whether the parent was already marked removed when it was told, which fixes the order
      // inside remove.
      calls.push_back("detached:" + std::to_string(child.id()) + (self.removed() ? ":removed" : ":live"));
    };
    om.register_entity(mob);
  }
  ObjectPtr sheep(Vec3d p = {0, 5, 0}, const std::string& state = "") { return om.add_entity(p, "mobs:sheep", state); }
};

} // namespace

TEST_F(Objects, AddAnswersNothingForUnknownTypesAndSelfRemovingActivation) {
  EXPECT_EQ(om.add_entity({0, 0, 0}, "mobs:nothing"), nullptr);
  EntityDef shy;
  shy.name = "test:shy";
  // The entity is gone before add_entity returns, so the caller gets null instead of a dead
  // handle.
  shy.on_activate = [](Entity& self, const std::string&, double) { self.manager().remove(&self); };
  om.register_entity(shy);
  EXPECT_EQ(om.add_entity({0, 0, 0}, "test:shy"), nullptr);
  EXPECT_EQ(om.add_entity({NAN, 0, 0}, "mobs:sheep"), nullptr);
  // Outside the world's limits (31000 nodes on each axis).
  EXPECT_EQ(om.add_entity({31000.6, 0, 0}, "mobs:sheep"), nullptr);
  EXPECT_EQ(om.add_entity({0, -1e300, 0}, "mobs:sheep"), nullptr);
  EXPECT_EQ(om.table().size(), 0u);
  // 31000.4 is accepted while 31000.6 above is refused: the limit leaves a margin past the centre
  // of the last node.
  EXPECT_NE(om.add_entity({31000.4, -31000, 0}, "mobs:sheep"), nullptr);
}

TEST_F(Objects, OwnRecordFallsBackToTheTypeFields) {
  ObjectPtr a = sheep(), b = sheep();
  Entity* ea = entity_of(a);
  ASSERT_TRUE(ea);
  EXPECT_EQ(ea->hp(), 8); // from hp_max
  EXPECT_EQ(ea->field("speed"), 1);
  ea->set_field("speed", 3);
  EXPECT_EQ(ea->field("speed"), 3);
  EXPECT_EQ(entity_of(b)->field("speed"), 1);
  // Reading a type field must not copy it into the entity's own record; only set_field writes
  // there.
  EXPECT_FALSE(ea->own().contains("_pfe_is_mob"));
  EXPECT_EQ(ea->field("_pfe_is_mob"), true);
  EXPECT_EQ(ea->field("missing", 7), 7);
  EXPECT_NE(a->identity(), b->identity());
}

TEST_F(Objects, TypeFieldsAnswerAlikeFromTheIndexAndFromACopy) {
  const EntityDef* registered = om.find_type("mobs:sheep");
  ASSERT_TRUE(registered);
  EntityDef copy = *registered; // a wrapper's copy never points into the registered fields
  copy.fields["speed"] = 4;
  // The cast gives both list entries the same pointer type, which the braced list needs to deduce
  // its element type.
  for (const EntityDef* def : {registered, static_cast<const EntityDef*>(&copy)}) {
    ASSERT_TRUE(def->find_field("_pfe_is_mob"));
    EXPECT_EQ(*def->find_field("_pfe_is_mob"), true);
    EXPECT_EQ(def->find_field("missing"), nullptr);
  }
  // Changing the copy must leave the registered type alone.
  EXPECT_EQ(*registered->find_field("speed"), 1);
  EXPECT_EQ(*copy.find_field("speed"), 4);
  // A type registered again under its name answers with its new fields.
  copy.fields["colour"] = "white";
  om.register_entity(copy);
  EXPECT_EQ(entity_of(sheep())->field("colour"), "white");
  EXPECT_EQ(entity_of(sheep())->field("speed"), 4);
}

TEST_F(Objects, SaveAndReloadKeepStatePositionYawAndHitPoints) {
  world.floor(20);
  ObjectPtr a = sheep({3.25, 1.0, 4.5}, "grazing");
  a->set_yaw(1.5);
  om.set_hp(*a, 5);
  a->set_velocity({1, 2, 3});
  // True unloads as well as saves: the live object is removed once its state has been taken.
  auto stored = om.save_objects_in_block({0, 0, 0}, true);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(a->removed());
  EXPECT_EQ(om.table().size(), 0u);
  EXPECT_EQ(stored[0], (StoredObject{"mobs:sheep", {3.25, 1.0, 4.5}, 1.5, 5, "grazing"}));

  // Drops the first activation from the log, so the comparison below sees only the restored one.
  calls.clear();
  // Whatever cannot be restored is returned. The 42 reaches on_activate as the time away.
  auto left = om.restore_objects(stored, 42);
  EXPECT_TRUE(left.empty());
  auto back = om.objects_in_radius({3.25, 1.0, 4.5}, 0.01);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->yaw(), 1.5);
  EXPECT_EQ(back[0]->hp(), 5);
  EXPECT_EQ(back[0]->velocity(), (Vec3d{})); // velocity is not kept
  EXPECT_EQ(calls, (std::vector<std::string>{"activate:grazing:42"}));
  EXPECT_GT(back[0]->id(), a->id()); // identities are never reused
}

TEST_F(Objects, SavingWithoutUnloadKeepsObjectsAndOnlyTheirOwnBlock) {
  // Blocks are 16 nodes wide, so x = 17 falls in block 1 and x = 1 in block 0.
  ObjectPtr in = sheep({1, 1, 1}), out = sheep({17, 1, 1});
  EXPECT_EQ(om.blocks_with_entities(), (std::vector<Pos>{{0, 0, 0}, {1, 0, 0}}));
  auto stored = om.save_objects_in_block({0, 0, 0}, false);
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_FALSE(in->removed());
  EXPECT_FALSE(out->removed());
}

TEST_F(Objects, EntityThatRemovesItselfWhileSavedIsNotStored) {
  EntityDef despawner;
  despawner.name = "test:despawner";
  despawner.get_staticdata = [](Entity& self) {
    // Removal happens in the middle of the save, which must skip this entity and still go on to
    // the next.
    self.manager().remove(&self);
    return std::string();
  };
  om.register_entity(despawner);
  om.add_entity({2, 2, 2}, "test:despawner");
  sheep({3, 3, 3}, "kept");
  auto stored = om.save_objects_in_block({0, 0, 0}, true);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].type, "mobs:sheep");
}

TEST_F(Objects, UnknownStoredTypesStayInTheBlockAndEveryObjectIsStored) {
  // No such type is registered, so the record is handed back untouched for the caller to keep,
  // state included.
  auto left = om.restore_objects({StoredObject{"gone:mob", {1, 1, 1}, 0, 3, "x"}}, 0);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].state, "x");

  // The creature spawn limit does not bound what a block stores.
  ts.engine().settings.set("max_objects_per_block", "3");
  for (int i = 0; i < 5; ++i) sheep({double(i), 2, 2}, "n" + std::to_string(i));
  auto stored = om.save_objects_in_block({0, 0, 0}, true);
  ASSERT_EQ(stored.size(), 5u);
  // Records come out in the order the objects were added, and all five are there despite the limit
  // of 3.
  EXPECT_EQ(stored[4].state, "n4");
}

TEST_F(Objects, StaleHandlesAreHarmlessAndReadAsAbsent) {
  ObjectPtr a = sheep({1, 2, 3});
  ObjectPtr parent = sheep({0, 0, 0});
  om.remove(a);
  om.remove(a); // idempotent
  EXPECT_TRUE(a->removed());
  // The handle itself stays valid memory; entity_of answers null once the object is removed, which
  // is how callers should notice.
  EXPECT_EQ(entity_of(a), nullptr);
  EXPECT_EQ(om.get(a->id()), nullptr);
  EXPECT_EQ(a->hp(), 0);
  // From here on each write or action on the removed object must have no effect; the position and
  // yaw checks further down confirm it.
  a->set_pos({9, 9, 9});
  a->set_velocity({1, 1, 1});
  a->set_yaw(2);
  a->set_armor_groups({{"fleshy", 5}});
  om.set_hp(*a, 3);
  ToolCapabilities caps;
  caps.damage_groups = {{"fleshy", 4}};
  om.punch(*a, parent.get(), 1, &caps);
  om.right_click(*a, nullptr);
  EXPECT_FALSE(om.set_attach(*a, *parent));
  EXPECT_FALSE(om.set_attach(*parent, *a));
  om.set_detach(*a);
  EXPECT_EQ(om.attached_to(*a), nullptr);
  // The last position before removal stays readable, unlike hit points, which read as 0.
  EXPECT_EQ(a->pos(), (Vec3d{1, 2, 3}));
  EXPECT_EQ(a->yaw(), 0);
  EXPECT_TRUE(om.objects_in_radius({9, 9, 9}, 5).empty());
  EXPECT_EQ(om.objects_in_radius({0, 0, 0}, 100).size(), 1u);
  // Neither a death nor a detachment was logged, so set_hp, punch and the attach calls reached no
  // callback.
  EXPECT_TRUE(calls.size() == 2); // two activations, nothing since
  ts.step(0.3);
}

TEST_F(Objects, RadiusQueryInAscendingIdentityOrderFollowsMoves) {
  std::vector<ObjectPtr> made;
  // Starts the sheep 16 apart, at x = 40, 24, 8, -8, -24 and -40, so that each later move leaves
  // its index cell.
  for (int i = 0; i < 6; ++i) made.push_back(sheep({double(40 - i * 16), 0, 0}));
  // Move all into one spot in reverse order, across index cells.
  for (int i = 5; i >= 0; --i) made[i]->set_pos({0.5 * i, 0, 0});
  auto got = om.objects_in_radius({0, 0, 0}, 2.5);
  // They now stand at 0, 0.5 and so on up to 2.5, so the last one lies exactly on the radius and
  // counts.
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1]->id(), got[i]->id());
  om.remove(made[2]);
  EXPECT_EQ(om.objects_in_radius({0, 0, 0}, 2.5).size(), 5u);
  EXPECT_EQ(om.objects_in_radius({0, 0, 0}, 0.75).size(), 2u); // boundary included
  EXPECT_EQ(om.objects_in_radius({0, 0, 0}, 1e6).size(), 5u);  // the scan path
  auto p = std::make_shared<test::FakePlayer>("sam");
  p->set_pos({0.1, 0, 0});
  om.table().add(p);
  auto with_player = om.objects_in_radius({0, 0, 0}, 0.2);
  // The sheep at 0 and the player at 0.1 are in range; the player was added later, so its higher
  // identity puts it second.
  ASSERT_EQ(with_player.size(), 2u);
  EXPECT_TRUE(with_player[1]->is_player());
}

TEST_F(Objects, AttachmentFollowsTheParentAndParentRemovalDetaches) {
  ObjectPtr boat = sheep({10, 1, 10}), rider = sheep({0, 0, 0});
  auto player = std::make_shared<test::FakePlayer>("ann");
  om.table().add(player);
  // Attachment offsets are in tenths of a node: {10, 5, 0} places the rider 1 node along x and
  // half a node up.
  ASSERT_TRUE(om.set_attach(*rider, *boat, "", {10, 5, 0}, {}));
  ASSERT_TRUE(om.set_attach(*player, *rider, "", {10, 0, 0}, {}));
  // The player hangs from the rider and the rider from the boat, so this would close a circle.
  EXPECT_FALSE(om.set_attach(*boat, *player)); // a loop
  EXPECT_FALSE(om.set_attach(*boat, *boat));
  EXPECT_EQ(om.attached_to(*rider), boat);
  ts.step(0.1);
  EXPECT_EQ(rider->pos(), (Vec3d{11, 1.5, 10}));
  // Chains resolve from the top down within one step: boat at 10, rider at 11, player at 12.
  EXPECT_EQ(player->pos(), (Vec3d{12, 1.5, 10}));
  boat->set_pos({20, 1, 10});
  // A quarter turn swings the rider's offset from x to z, giving z = 11.
  boat->set_yaw(std::acos(-1.0) / 2);
  ts.step(0.1);
  EXPECT_NEAR(rider->pos().x, 20, 1e-9); // offsets turn with the parent
  EXPECT_NEAR(rider->pos().z, 11, 1e-9);
  // The player's offset turns with the rider's own yaw, which is still 0, so it stays 1 along x
  // from the rider.
  EXPECT_NEAR(player->pos().x, 21, 1e-9);

  calls.clear();
  om.remove(boat);
  // The rider is let go while the boat still counts as live. The player hangs from the rider, so
  // it is not detached here.
  EXPECT_EQ(calls, (std::vector<std::string>{"detached:" + std::to_string(rider->id()) + ":live"}));
  EXPECT_EQ(om.attached_to(*rider), nullptr);
  EXPECT_FALSE(rider->removed());
  om.set_detach(*player);
  EXPECT_EQ(calls.back(), "detached:" + std::to_string(player->id()) + ":live");
  EXPECT_TRUE(om.children(*rider).empty());
}

TEST_F(Objects, PunchDealsToolDamageRespectsImmortalAndKills) {
  ObjectPtr a = sheep();
  auto puncher = std::make_shared<test::FakePlayer>("bob");
  om.table().add(puncher);
  ToolCapabilities sword;
  sword.full_punch_interval = 1.0;
  sword.damage_groups = {{"fleshy", 5}};
  a->set_armor_groups({{"fleshy", 100}});
  // Half of the punch interval gives half of 5, 2.5, which is cut to 2 and leaves 8 - 2 = 6.
  om.punch(*a, puncher.get(), 0.5, &sword); // half strength: 2
  EXPECT_EQ(a->hp(), 6);
  a->set_armor_groups({{"fleshy", 100}, {"immortal", 1}});
  om.punch(*a, puncher.get(), 5, &sword);
  EXPECT_EQ(a->hp(), 6);
  om.set_hp(*a, 4); // direct writes still count
  EXPECT_EQ(a->hp(), 4);
  a->set_armor_groups({{"fleshy", 100}});
  calls.clear();
  om.punch(*a, puncher.get(), 5, &sword);
  // The 4 hit points left are fewer than the 5 of damage, so the sheep dies, and its death
  // callback gets the puncher as the killer.
  EXPECT_EQ(calls, (std::vector<std::string>{"death:player:bob"}));
  EXPECT_TRUE(a->removed());

  // Players lose the engine's damage (or their own handler decides).
  om.punch(*puncher, nullptr, 1, &sword);
  // The full 5 comes off the 20 points a fake player starts with.
  EXPECT_EQ(puncher->hp(), 15);
  int seen = -1;
  om.set_player_punch_handler([&](ObjectRef&, ObjectRef* by, double, const ToolCapabilities*, std::optional<Vec3d>,
                                  int damage) { seen = damage; });
  om.punch(*puncher, puncher.get(), 1, &sword); // a player punching itself
  EXPECT_EQ(seen, 5);
  // With a handler set, the engine only reports the damage; taking it off is up to the handler.
  EXPECT_EQ(puncher->hp(), 15);
}

TEST_F(Objects, PunchOperationMayHandleThePunch) {
  EntityDef tough;
  tough.name = "test:tough";
  int punches = 0;
  tough.on_punch = [&](Entity&, ObjectRef*, double, const ToolCapabilities*, std::optional<Vec3d>, int damage) {
    ++punches;
    // True means the operation dealt with the punch and the manager takes no hit points; false
    // leaves the damage to the manager.
    return damage > 3; // handles the big hits itself
  };
  om.register_entity(tough);
  ObjectPtr t = om.add_entity({0, 0, 0}, "test:tough");
  ObjectPtr by = sheep();
  ToolCapabilities caps;
  caps.damage_groups = {{"fleshy", 2}};
  om.punch(*t, by.get(), 1, &caps);
  // Damage of 2 is declined by the callback, so the default 10 points drop to 8. The 9 that
  // follows is claimed, and the count stays at 8.
  EXPECT_EQ(t->hp(), 8);
  caps.damage_groups = {{"fleshy", 9}};
  om.punch(*t, by.get(), 1, &caps);
  EXPECT_EQ(t->hp(), 8);
  EXPECT_EQ(punches, 2);
}

TEST_F(Objects, PhysicalEntitiesFallUnderTheirOwnAccelerationEachStep) {
  world.floor(4);
  EntityDef rock;
  rock.name = "test:rock";
  rock.initial_properties.physical = true;
  rock.initial_properties.collisionbox = {-0.4, -0.4, -0.4, 0.4, 0.4, 0.4};
  std::vector<bool> grounded;
  rock.on_step = [&](Entity&, double, const MoveResult& r) { grounded.push_back(r.touching_ground); };
  om.register_entity(rock);
  ObjectPtr r = om.add_entity({0, 4, 0}, "test:rock");
  ts.step(1.0);
  EXPECT_EQ(r->pos().y, 4); // no gravity unless the game sets it
  r->set_acceleration({0, -10, 0});
  ts.step(3.0);
  // The floor's top at 0.5 plus the box's 0.4 below its centre gives 0.9. The fall of 3.1 nodes at
  // 10 takes about 0.8 s, well inside the 3 s.
  EXPECT_NEAR(r->pos().y, 0.9, 1e-9);
  EXPECT_EQ(r->velocity().y, 0.0);
  EXPECT_TRUE(grounded.back());
}

TEST_F(Objects, LeavingRidersAndSelfRemovingParentsAreSafe) {
  EntityDef boat;
  boat.name = "test:boat";
  int told = 0;
  // A boat that sinks as soon as its rider leaves.
  boat.on_detach_child = [&](Entity& self, ObjectRef&) {
    ++told;
    // Runs again for the second rider while the first removal is still under way, so remove has to
    // accept a nested call for the same object.
    self.manager().remove(&self);
  };
  om.register_entity(boat);
  ObjectPtr b = om.add_entity({0, 0, 0}, "test:boat");
  auto player = std::make_shared<test::FakePlayer>("ann");
  om.table().add(player);
  ObjectPtr other = sheep();
  ASSERT_TRUE(om.set_attach(*player, *b));
  ASSERT_TRUE(om.set_attach(*other, *b));
  om.detach_all(*player); // the player leaves the game
  EXPECT_EQ(told, 2);      // the player, then the other rider as the boat sank
  EXPECT_TRUE(b->removed());
  EXPECT_EQ(om.attached_to(*player), nullptr);
  EXPECT_EQ(om.attached_to(*other), nullptr); // the sunk boat let go of every rider
  om.remove(player); // players are removed by their own manager, never here
  EXPECT_FALSE(player->removed());
  // One more step shows that no link to the sunk boat is still followed.
  ts.step(0.1);
}
