/*
 * Checks who receives sounds and particles and when looping sounds and particle spawners end. Each
 * start returns a handle, which later answers whether the effect still runs and is used to stop
 * it. What players are told is read from the server's recorded events, which tests clear before a
 * step whose messages they count. Loops end by an explicit stop, with the object they are tied to,
 * or when their last hearer leaves.
 */
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

// Keeps the order of the events and returns copies, so the result stays valid after the event list
// is cleared.
std::vector<Json> of_kind(const std::vector<Json>& events, const std::string& kind) {
  std::vector<Json> out;
  for (const auto& e : events)
    if (e["event"] == kind) out.push_back(e);
  return out;
}

TEST(Effects, SoundsReachPlayersInRangeAndLoopsStopSafely) {
  TestServer s;
  auto& e = s.engine();
  auto near = e.players.join("near");
  auto far = e.players.join("far");
  near->set_pos({5, 0, 0});
  far->set_pos({100, 0, 0});
  // Heard 5 nodes away but not 100 nodes away, so `near` is the only name in the event.
  e.effects.sound_play({"test_dig"}, {.pos = Vec3d{0, 0, 0}});
  auto sounds = of_kind(s.events, "sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["to"], Json::array({"near"}));

  SoundParams to_far;
  to_far.to_player = "far";
  to_far.loop = true;
  int64_t loop = e.effects.sound_play({"test_rain", 0.5}, to_far);
  EXPECT_TRUE(e.effects.sound_playing(loop));
  s.events.clear();
  // Stopping is harmless when repeated or given an unknown handle: of these three calls, one sends
  // a message.
  e.effects.sound_stop(loop);
  e.effects.sound_stop(loop);
  e.effects.sound_stop(987654);
  EXPECT_FALSE(e.effects.sound_playing(loop));
  EXPECT_EQ(of_kind(s.events, "sound_stop").size(), 1u);

  // A loop whose only hearer left stops quietly.
  int64_t again = e.effects.sound_play({"test_rain"}, to_far);
  e.players.leave("far");
  s.events.clear();
  e.effects.sound_stop(again);
  EXPECT_TRUE(of_kind(s.events, "sound_stop").empty());
}

TEST(Effects, ObjectSoundsFollowTheObjectAndStopWithIt) {
  TestServer s;
  auto& e = s.engine();
  auto p = e.players.join("alice");
  // The sound gets no position of its own and is placed where alice is. bob is not moved to her,
  // so he is not among the hearers.
  p->set_pos({50, 0, 0});
  auto other = e.players.join("bob");
  SoundParams on_alice;
  on_alice.object = p->id();
  on_alice.loop = true;
  int64_t h = e.effects.sound_play({"test_engine"}, on_alice);
  auto sounds = of_kind(s.events, "sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["to"], Json::array({"alice"}));
  e.effects.stop_sounds_of_object(p->id());
  EXPECT_FALSE(e.effects.sound_playing(h));
  SoundParams gone;
  // No object has this id. A handle still comes back, but nothing plays under it, and stopping it
  // does no harm.
  gone.object = 424242;
  gone.loop = true;
  int64_t g = e.effects.sound_play({"test_engine"}, gone);
  EXPECT_FALSE(e.effects.sound_playing(g));
  e.effects.sound_stop(g);
}

TEST(Effects, AnObjectsLoopsEndWhenItIsRemovedOrItsBlockUnloads) {
  TestServer s({.modules = std::vector<std::string>{}, .settings = {{"mg_name", "singlenode"}}});
  auto& e = s.engine();
  e.players.join("alice")->set_pos({0, 0, 0});
  ASSERT_EQ(s.cmd("emerge 0,0,0 40,15,15")["ok"], true);
  // The two items stand in different map blocks, x 0 to 15 and x 32 to 47, so the unload further
  // down takes away only the second.
  ObjectPtr removed = e.entities.add_entity({2, 2, 2}, "__builtin:item", "default:dirt");
  ObjectPtr unloaded = e.entities.add_entity({34, 2, 2}, "__builtin:item", "default:dirt");
  ASSERT_TRUE(removed && unloaded);
  int64_t first = e.effects.sound_play({"test_engine"}, {.object = removed->id(), .loop = true});
  int64_t second = e.effects.sound_play({"test_engine"}, {.object = unloaded->id(), .loop = true});
  // Leaves just the messages caused by the removal, so the single stop found must carry the first
  // handle.
  s.events.clear();
  e.entities.remove(removed);
  EXPECT_FALSE(e.effects.sound_playing(first));
  ASSERT_EQ(of_kind(s.events, "sound_stop").size(), 1u);
  EXPECT_EQ(of_kind(s.events, "sound_stop")[0]["handle"], first);
  EXPECT_TRUE(e.effects.sound_playing(second));
  ASSERT_EQ(s.cmd("unload 34,2,2")["ok"], true);
  EXPECT_FALSE(e.effects.sound_playing(second));
  e.effects.sound_stop(second); // a stopped handle stays harmless
}

TEST(Effects, ParticlesAndSpawners) {
  // No game modules: the player stays at the origin, beside the particle.
  TestServer s{{.modules = std::vector<std::string>{}}};
  auto& e = s.engine();
  e.players.join("alice");
  ParticleDef d;
  d.texture = "smoke.png";
  e.effects.add_particle(d);
  // bob has not joined, so this second particle is sent to nobody and the count stays at one.
  d.playername = "bob";
  e.effects.add_particle(d);
  EXPECT_EQ(of_kind(s.events, "particle").size(), 1u);
  ParticleSpawnerDef sp;
  // A spawner with time 1.0 is over after the step of 1.5 seconds, whereas time 0 means it runs
  // until deleted.
  sp.time = 1.0;
  int64_t timed = e.effects.add_particlespawner(sp);
  sp.time = 0;
  int64_t forever = e.effects.add_particlespawner(sp);
  s.step(1.5);
  EXPECT_FALSE(e.effects.spawner_active(timed));
  EXPECT_TRUE(e.effects.spawner_active(forever));
  e.effects.delete_particlespawner(forever);
  e.effects.delete_particlespawner(forever);
  // One message in the whole test, although one spawner ran out and the other was deleted twice.
  EXPECT_EQ(of_kind(s.events, "particlespawner_delete").size(), 1u);
}

} // namespace
} // namespace vk

namespace vk {
namespace {

TEST(Effects, LoopsHeardOnlyByALeaverEndAtTheLeave) {
  test::TestServer s;
  auto& e = s.engine();
  e.players.join("ann");
  e.players.join("bob");
  SoundParams to_ann;
  to_ann.to_player = "ann";
  to_ann.loop = true;
  int64_t own = e.effects.sound_play({"test_rain"}, to_ann);
  // Without a named player, position or object this loop goes to everyone, so it outlasts ann's
  // leave through bob.
  int64_t shared = e.effects.sound_play({"test_wind"}, {.loop = true});
  // Copied from `to_ann`, so it loops as well; only the hearer differs.
  SoundParams to_bob = to_ann;
  to_bob.to_player = "bob";
  int64_t other = e.effects.sound_play({"test_rain"}, to_bob);
  e.players.leave("ann");
  EXPECT_FALSE(e.effects.sound_playing(own));
  EXPECT_TRUE(e.effects.sound_playing(shared)); // bob still hears it
  EXPECT_TRUE(e.effects.sound_playing(other));
  e.players.join("ann");
  // After joining again ann gets a fresh handle: the one of the ended loop is not handed out again
  // here, so an old handle cannot stop the new sound.
  EXPECT_NE(e.effects.sound_play({"test_rain"}, to_ann), own);
}

} // namespace
} // namespace vk
