/*
 * Drives the player manager of a test server and checks that callbacks, return values and player
 * state agree as players join, leave, respawn, get punched and lose hp. Most tests register
 * callbacks that record into locals, then act and compare the record, so the order and number of
 * calls are tested too. Calls to set_hp and punch show their result at once, while node damage,
 * drowning and landing need the server to be stepped.
 */
#include <gtest/gtest.h>

#include "engine/content/digging.h"

#include "engine/players/player_damage.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

// Keeps the order of the list, which the join test relies on: a player who leaves and returns
// moves to the end.
std::vector<std::string> names(const PlayerManager& pm) {
  std::vector<std::string> out;
  for (const auto& p : pm.connected()) out.push_back(p->player_name());
  return out;
}

TEST(PlayerEvents, JoinNewPlayerAndLeaveRunInOrderAndListing) {
  TestServer s;
  auto& pm = s.engine().players;
  std::vector<std::string> calls;
  pm.register_on_newplayer([&](Player& p) { calls.push_back("new " + p.player_name()); });
  pm.register_on_joinplayer([&](Player& p) { calls.push_back("join1 " + p.player_name()); });
  pm.register_on_joinplayer([&](Player& p) {
    calls.push_back("join2 " + p.player_name() + " listed=" + std::to_string(pm.is_connected(p.player_name())));
  });
  // Leave callbacks run once the player is off the list, so alice reads listed=0 and bob alone is
  // counted, whereas join callbacks already find the player listed. The refused second leave adds
  // no entry.
  pm.register_on_leaveplayer([&](Player& p, bool) {
    calls.push_back("leave " + p.player_name() + " listed=" + std::to_string(pm.is_connected(p.player_name())) +
                    " others=" + std::to_string(pm.connected().size()));
  });
  ASSERT_TRUE(pm.join("alice"));
  ASSERT_TRUE(pm.join("bob"));
  EXPECT_EQ(names(pm), (std::vector<std::string>{"alice", "bob"}));
  EXPECT_TRUE(pm.leave("alice"));
  EXPECT_FALSE(pm.leave("alice"));
  // Starts as true so that the false below must come from join. A returning player is not new, so
  // the log has no second "new alice".
  bool is_new = true;
  ASSERT_TRUE(pm.join("alice", nullptr, &is_new));
  EXPECT_FALSE(is_new);
  EXPECT_EQ(names(pm), (std::vector<std::string>{"bob", "alice"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"new alice", "join1 alice", "join2 alice listed=1", "new bob",
                                             "join1 bob", "join2 bob listed=1", "leave alice listed=0 others=1",
                                             "join1 alice", "join2 alice listed=1"}));
}

TEST(PlayerEvents, JoinRefusesBadNamesAndDoubleJoin) {
  TestServer s;
  auto& pm = s.engine().players;
  std::string error;
  // A refused join puts its reason in error and adds nobody: after both refusals the list still
  // holds one player.
  EXPECT_FALSE(pm.join("../etc", &error));
  EXPECT_NE(error.find("invalid player name"), std::string::npos);
  ASSERT_TRUE(pm.join("alice"));
  EXPECT_FALSE(pm.join("alice", &error));
  EXPECT_NE(error.find("already connected"), std::string::npos);
  EXPECT_EQ(pm.connected().size(), 1u);
}

TEST(PlayerEvents, LeftPlayerHandleIgnoresChanges) {
  TestServer s;
  auto& pm = s.engine().players;
  // This handle stays readable after the player leaves, though the object table no longer finds
  // the id. Changes through it are dropped: the position stays as it was and set_hp answers 0.
  auto p = pm.join("alice");
  uint64_t id = p->id();
  EXPECT_EQ(s.engine().objects.get(id), p);
  const Vec3d at_leave = p->pos();
  pm.leave("alice");
  EXPECT_EQ(s.engine().objects.get(id), nullptr);
  p->set_pos({5, 5, 5});
  EXPECT_EQ(p->pos(), at_leave);
  EXPECT_EQ(pm.set_hp(*p, 3), 0);
}

TEST(PlayerEvents, RespawnHandledKeepsPositionOtherwiseSpawnPoint) {
  TestServer s({.settings = {{"static_spawnpoint", "10,20,30"}}});
  auto& pm = s.engine().players;
  // Captured by reference, so the first callback can answer false for one respawn and true for the
  // next. A single true keeps the position, even when a later callback returns false.
  bool handle = false;
  int calls = 0;
  pm.register_on_respawnplayer([&](Player&) { ++calls; return handle; });
  pm.register_on_respawnplayer([&](Player&) { ++calls; return false; });
  auto p = pm.join("alice");
  EXPECT_EQ(p->pos(), Vec3d(10, 20, 30)); // a new player starts at the spawn point
  p->set_pos({1, 2, 3});
  pm.set_hp(*p, 0);
  pm.respawn(*p);
  EXPECT_EQ(p->pos(), Vec3d(10, 20, 30));
  EXPECT_EQ(p->hp(), 20);
  handle = true;
  p->set_pos({1, 2, 3});
  pm.set_hp(*p, 0);
  pm.respawn(*p);
  EXPECT_EQ(p->pos(), Vec3d(1, 2, 3));
  EXPECT_EQ(calls, 4); // every callback runs, handled or not
}

TEST(PlayerEvents, HpClampsReportsSignedChangeAndDiesOnce) {
  TestServer s;
  auto& pm = s.engine().players;
  std::vector<std::pair<int, int>> changes; // (change, hp read during the callback)
  int deaths = 0;
  pm.register_on_player_hpchange([&](Player& p, int change, const HpChangeReason&) {
    changes.push_back({change, p.hp()});
  });
  pm.register_on_dieplayer([&](Player&, const HpChangeReason&) { ++deaths; });
  auto p = pm.join("alice");
  EXPECT_EQ(pm.set_hp(*p, 50), 20); // already full: nothing happens
  // Change callbacks run before the new hp is stored, so the first entry is -5 with hp still 20.
  // The target -7 is then clamped to 0, making the change -15 rather than -22. Setting -1 at hp 0
  // changes nothing, so neither kind of callback runs again.
  EXPECT_EQ(pm.set_hp(*p, 15), 15);
  EXPECT_EQ(pm.set_hp(*p, -7), 0);
  EXPECT_EQ(pm.set_hp(*p, -1), 0);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-5, 20}, {-15, 15}}));
  EXPECT_EQ(deaths, 1);
}

TEST(PlayerEvents, ModifierChangesTheChangeAndDamageSettingStopsEngineDamage) {
  TestServer s({.settings = {{"enable_damage", "false"}}});
  auto& pm = s.engine().players;
  // A modifier receives the signed change, not the target: going from 20 to 10 is -10, halved to
  // -5, which leaves 15.
  pm.register_hpchange_modifier([](Player&, int change, const HpChangeReason&) { return change / 2; });
  auto p = pm.join("alice");
  EXPECT_EQ(pm.set_hp(*p, 10, {"fall"}), 20);   // engine damage is off
  EXPECT_EQ(pm.set_hp(*p, 10), 15);             // direct writes apply, halved by the modifier
}

TEST(PlayerEvents, PunchDamageFromToolCapabilitiesAndHandledPunch) {
  TestServer s;
  auto& pm = s.engine().players;
  auto a = pm.join("alice");
  auto b = pm.join("bob");
  ToolCapabilities sword;
  sword.full_punch_interval = 1.0;
  sword.damage_groups = {{"fleshy", 6}};
  EXPECT_EQ(pm.punch(*b, a.get(), 1.0, sword, {1, 0, 0}), 6);
  EXPECT_EQ(pm.punch(*b, a.get(), 0.5, sword, {1, 0, 0}), 3); // half the interval, half the damage
  EXPECT_EQ(b->hp(), 11);
  bool seen = false;
  // The callback sees the computed damage before it is applied; returning true makes punch answer
  // 0 and leaves hp at 20 - 6 - 3 = 11. Waiting 2.0 s counts as one full interval, so the damage
  // is 6, not 12.
  pm.register_on_punchplayer([&](Player& t, ObjectRef* hitter, double, const ToolCapabilities&, Vec3d, int damage) {
    seen = t.player_name() == "bob" && hitter == a.get() && damage == 6;
    return true;
  });
  EXPECT_EQ(pm.punch(*b, a.get(), 2.0, sword, {1, 0, 0}), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(b->hp(), 11);
  // The immortal group wins over full fleshy damage, so the hit comes to 0.
  b->set_armor_groups({{"immortal", 1}, {"fleshy", 100}});
  EXPECT_EQ(hit_params(b->armor_groups(), sword, 1.0).hp, 0);
}

TEST(PlayerEvents, NodeDamageDrowningAndBreathRefill) {
  TestServer s({.modules = std::vector<std::string>{}}); // no hunger regeneration
  auto& e = s.engine();
  ItemDef lava;
  lava.name = "test:lava";
  lava.damage_per_second = 4;
  ItemDef water;
  water.name = "test:water";
  water.drowning = 2;
  ItemDef air;
  air.name = "air";
  const ItemDef* at_feet = &air;
  const ItemDef* at_eyes = &air;
  // The player stands at y = 0, so that height answers for the feet and other heights for the
  // eyes. The pointers are captured by reference: assigning them later changes the surroundings
  // without a map.
  e.players.set_node_lookup([&](Pos p) { return p.y == 0 ? at_feet : at_eyes; });
  auto p = e.players.join("alice");
  p->set_pos({0, 0, 0});
  at_feet = &lava;
  s.step(1.0);
  EXPECT_EQ(p->hp(), 16);
  at_feet = &air;
  at_eyes = &water;
  s.step(2.0 * 11); // breath runs out after 11 intervals of 2 s
  EXPECT_EQ(p->breath(), 0);
  EXPECT_EQ(p->hp(), 16);
  // With breath already at 0, one more interval costs the drowning value: 16 - 2 = 14.
  s.step(2.0);
  EXPECT_EQ(p->hp(), 14);
  at_eyes = &air;
  s.step(1.0);
  EXPECT_EQ(p->breath(), 2);
}

TEST(PlayerEvents, FallDamageOnLanding) {
  // Speed up to 13 is free and the excess is the damage, with fractions dropped: 20.5 gives 7. The
  // second argument is a percentage on top: at -50, the 10 above the limit at 23 become 5.
  EXPECT_EQ(fall_damage(13.0, 0), 0);
  EXPECT_EQ(fall_damage(20.5, 0), 7);
  EXPECT_EQ(fall_damage(20.5, -100), 0);
  EXPECT_EQ(fall_damage(23.0, -50), 5);
  TestServer s;
  auto p = s.engine().players.join("alice");
  // The step between the two velocities lets the engine see the fall before it stops; landing from
  // 20 then costs 20 - 13 = 7 of 20 hp.
  p->set_velocity({0, -20, 0});
  s.step(0.1);
  p->set_velocity({0, 0, 0}); // what the physics does when the fall is blocked
  s.step(0.1);
  EXPECT_EQ(p->hp(), 13);
}

} // namespace
} // namespace vk
