// Activation, saving and restoring of mobs: the save rounds and the unload
// save, despawning, peaceful mode and hostile saved states.
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

using MobLifecycleTest = MobTest;

// Checks the record a mob holds once it is added: fields drawn from its type, fields with starting
// values, and what was passed on to the engine object as armor groups and properties.
TEST_F(MobLifecycleTest, ActivationFillsTheRecord) {
  // Equal hp_min and hp_max leave one possible health, so it can be compared exactly.
  register_mob("test:cow", {{"textures", {"cow.png", "cow_eyes.png"}}, {"hp_min", 4}, {"hp_max", 4},
                            {"nametag", "Bessie"}, {"armor", 150}});
  uint64_t id = add("test:cow");
  Json r = own(id);
  EXPECT_EQ(r["base_texture"], Json({"cow.png", "cow_eyes.png"})) << "a flat list is one set";
  EXPECT_EQ(r["textures"], r["base_texture"]);
  EXPECT_EQ(r["health"], 4);
  EXPECT_EQ(r["old_health"], 4);
  EXPECT_EQ(r["nametag"], "Bessie");
  EXPECT_EQ(r["standing_in"], "");
  EXPECT_EQ(r["path"]["stuck"], false);
  EXPECT_EQ(r["delay"], 6);
  // This mark belongs to stored states; a fresh live mob must not carry it.
  EXPECT_FALSE(r.contains("remove_ok"));
  ObjectPtr o = ts.api().objects().get(id);
  EXPECT_EQ(o->armor_groups().at("immortal"), 1);
  EXPECT_EQ(o->armor_groups().at("fleshy"), 150);
  EXPECT_EQ(o->properties().nametag, "Bessie");
  EXPECT_TRUE(o->properties().physical);
}

// The danger is halving twice: 0.4 becomes 0.2 when the child is added, and a reload that started
// from the stored box would make it 0.1. The record therefore keeps the full box in base_colbox
// and the halves are taken from that.
TEST_F(MobLifecycleTest, AChildKeepsBoxesHalvedOnceFromTheBase) {
  register_mob("test:calf", {{"child", true}, {"collisionbox", {-0.4, -1, -0.4, 0.4, 0.6, 0.4}},
                             {"visual_size", {{"x", 2}, {"y", 4}}}});
  ground();
  uint64_t id = add("test:calf", {0.5, 1.5, 0.5});
  const Json half = Json({-0.2, -0.5, -0.2, 0.2, 0.3, 0.2});
  EXPECT_EQ(own(id)["collisionbox"], half);
  // Unloading and emerging the block sends the mob through its stored state. The old id is dead
  // afterwards, so the mob is found again by its place.
  ASSERT_EQ(ts.cmd("unload 0,1,0")["ok"], true);
  EXPECT_FALSE(alive(id));
  ts.cmd("emerge 0,0,0 0,0,0");
  Json objects = ts.cmd("objects 0.5,1,0.5 4")["objects"];
  ASSERT_EQ(objects.size(), 1u);
  Json again = own(objects[0]["id"].get<uint64_t>());
  EXPECT_EQ(again["collisionbox"], half);
  EXPECT_EQ(again["base_colbox"], Json({-0.4, -1, -0.4, 0.4, 0.6, 0.4}));
  EXPECT_EQ(again["visual_size"], Json({{"x", 1}, {"y", 2}}));
}

TEST_F(MobLifecycleTest, SaveRoundsChangeNothingOnTheMob) {
  register_mob("test:wolf", {{"type", "monster"}});
  uint64_t wolf = add("test:wolf", {0.5, 1, 0.5});
  uint64_t prey = add("test:wolf", {3.5, 1, 0.5});
  // The attack state and its target give the wolf something a save could spoil, because the stored
  // form carries the state "stand".
  ASSERT_EQ(ts.cmd("entityset " + std::to_string(wolf) + " state \"attack\"")["ok"], true);
  // The target is an object reference, shown under "refs" and apart from the plain fields in
  // "own".
  mob(wolf).set_ref("attack", ts.api().objects().get(prey));
  const Json before = entity(wolf)["own"];
  ASSERT_EQ(ts.cmd("save")["ok"], true);
  Json e = entity(wolf);
  EXPECT_EQ(e["own"], before);
  EXPECT_EQ(e["own"]["state"], "attack");
  EXPECT_EQ(e["refs"]["attack"], prey);
  EXPECT_FALSE(e["own"].contains("remove_ok"));
  // The copy the round stored is what an unload would store.
  std::vector<StoredObject> copy = ts.api().objects().save_objects_in_block({0, 0, 0}, SaveReason::crash_copy);
  ASSERT_FALSE(copy.empty());
  // Both wolves lie in this block; the attacking one was added first and is expected at the front.
  Json stored = Json::parse(copy.front().state);
  EXPECT_EQ(stored["state"], "stand");
  EXPECT_EQ(stored["remove_ok"], true);
  // Comparing whole records shows that exactly two fields differ from the live mob, state and
  // remove_ok. A further difference in any other field would fail here.
  Json expected = before;
  expected["state"] = "stand";
  expected["remove_ok"] = true;
  EXPECT_EQ(stored, expected);
  // Making the copy must leave the live wolf attacking as well.
  EXPECT_EQ(entity(wolf)["own"], before);
}

TEST_F(MobLifecycleTest, UnloadRunsTheSaveAndADespawnedMobStaysGone) {
  register_mob("test:sheep");
  register_mob("test:named", {{"nametag", "Dolly"}});
  ground();
  uint64_t sheep = add("test:sheep", {2.5, 1.5, 2.5});
  uint64_t named = add("test:named", {4.5, 1.5, 4.5});
  add("test:sheep", {6.5, 1.5, 6.5});
  // Both mobs are made ready to despawn with the same two fields. The nametag is what keeps the
  // second one, and the third sheep, left untouched, shows that the save does not drop the type as
  // a whole.
  for (uint64_t id : {sheep, named}) {
    ts.cmd("entityset " + std::to_string(id) + " remove_ok true");
    ts.cmd("entityset " + std::to_string(id) + " lifetimer 10");
  }
  // All three mobs stand in the block that holds this position, so one unload saves them all.
  ASSERT_EQ(ts.cmd("unload 3,1,3")["ok"], true);
  EXPECT_TRUE(ts.log.contains("Mob test:sheep despawns in get_staticdata at (2.5,"));
  ts.cmd("emerge 3,1,3 3,1,3");
  std::vector<std::string> back;
  const Json listed = ts.cmd("objects 4,1,4 10");
  for (const Json& o : listed["objects"]) back.push_back(o["type"].get<std::string>());
  EXPECT_EQ(back, (std::vector<std::string>{"test:named", "test:sheep"})) << "only the despawned sheep is gone";
  // The fixture never loaded this place, so there is nothing to unload and the command refuses.
  EXPECT_EQ(ts.cmd("unload 100,100,100")["ok"], false);
}

TEST_F(MobLifecycleTest, OwnedAndRiddenMobsNeverDespawnAtSave) {
  register_mob("test:llama");
  ground();
  // Set up like the despawning sheep of the test before, with an even shorter lifetimer. The owner
  // is the one thing that speaks for keeping it.
  uint64_t llama = add("test:llama", {2.5, 1.5, 2.5});
  ts.cmd("entityset " + std::to_string(llama) + " remove_ok true");
  ts.cmd("entityset " + std::to_string(llama) + " lifetimer 1");
  ts.cmd("entityset " + std::to_string(llama) + " owner \"alice\"");
  ts.cmd("unload 2,1,2");
  ts.cmd("emerge 2,1,2 2,1,2");
  EXPECT_EQ(ts.cmd("objects 2,1,2 3")["objects"].size(), 1u);
}

TEST_F(MobLifecycleTest, ASavedDeadMobDoesNotComeBack) {
  register_mob("test:ghost");
  // add() answers 0 when the mob removed itself, so a saved health of 0 ends the mob during
  // activation while 3 lets it live.
  EXPECT_EQ(add("test:ghost", {0.5, 1, 0.5}, R"({"health":0})"), 0u);
  EXPECT_NE(add("test:ghost", {0.5, 1, 0.5}, R"({"health":3})"), 0u);
}

TEST_F(MobLifecycleTest, HostileSavedStatesGiveSaneMobs) {
  // With both limits at 6, the fallback health is the same for every broken state below.
  register_mob("test:goat", {{"hp_min", 6}, {"hp_max", 6}});
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Covers fields of the wrong type, huge but finite numbers, nesting 200 levels deep, a name of 1
  // MiB, JSON that is not an object, text that is not JSON, and boxes with a bad element or one
  // number too many.
  const std::string states[] = {
      R"({"health":"lots","collisionbox":[1,2],"state":7,"nametag":{"a":1}})",
      R"({"health":1e308,"old_y":-1e300,"timer":1e308})",
      R"({"hook_data":)" + deep + "}",
      "{\"nametag\":\"" + std::string(1 << 20, 'x') + "\"}",
      R"([1,2,3])",
      "not json at all",
      R"({"collisionbox":[0,0,0,0,0,"x"],"base_colbox":[-1,-1,-1,1,1,1,1]})",
  };
  for (const std::string& state : states) {
    // Emptied for each state, so the report looked for below must come from this one.
    ts.log.lines.clear();
    uint64_t id = add("test:goat", {0.5, 1, 0.5}, state);
    // A broken state must cost the mob its saved fields at most, not its existence.
    ASSERT_NE(id, 0u) << state.substr(0, 60);
    Json r = own(id);
    EXPECT_EQ(r["health"], 6) << state.substr(0, 60);
    EXPECT_EQ(r["collisionbox"].size(), 6u);
    EXPECT_TRUE(r["nametag"].is_null() || r["nametag"].is_string());
    EXPECT_TRUE(ts.log.contains("[vkt_mobs] Saved state of test:goat")) << state.substr(0, 60);
    // Lets the mob run for over a second on what was restored, since a bad timer or height might
    // do harm only after loading.
    ts.step(1.1);
    EXPECT_TRUE(alive(id));
  }
  // Unknown fields of hooks are kept as data.
  uint64_t id = add("test:goat", {0.5, 1, 0.5}, R"({"teleport_timer":3.5,"hook":{"a":[1,"b"]}})");
  EXPECT_EQ(own(id)["teleport_timer"], 3.5);
  EXPECT_EQ(own(id)["hook"], Json({{"a", {1, "b"}}}));
  // The console refuses the same kinds of value that a saved state may not bring in: a wrong type
  // and an absurd size.
  EXPECT_EQ(ts.cmd("entityset " + std::to_string(id) + " health \"x\"")["ok"], false);
  EXPECT_EQ(ts.cmd("entityset " + std::to_string(id) + " health 1e308")["ok"], false);
}

// A saved state that does not read stays in its map block byte for byte, across
// saves and restarts, while the rest of the block loads.
TEST(MobSavedStateOnDisk, AnUnreadableStateIsKeptInItsBlock) {
  // Outlives every server opened below, so each one reads the world its predecessor left.
  TempDir dir;
  const std::string bad = R"({"owner":"bob","tamed":true,"nametag":"Bessie)"; // cut short
  const Pos block{0, 0, 0};
  // Starts a server on the shared world. The goat type is registered before the block is emerged,
  // so that stored goats meet a known type when they activate.
  auto open = [&] {
    TestServerOptions options = mob_options();
    options.world_dir = dir.file("w");
    auto ts = std::make_unique<TestServer>(std::move(options));
    Json def = {{"type", "animal"}, {"collisionbox", {-0.4, -1, -0.4, 0.4, 0.6, 0.4}}};
    ts->api().modules().table<Mobs>("mobs")->register_mob("test:goat", MobDefinition{def, {}});
    EXPECT_EQ(ts->cmd("emerge 0,0,0 0,0,0")["ok"], true);
    return ts;
  };
  // Lists the owners of live goats only; kept() below lists the raw records still lying in the
  // block. The unreadable goat must show up in the second list and never in the first.
  auto goats = [](TestServer& ts) {
    std::vector<std::string> owners;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (Entity* e = entity_of(o); e && e->type_name() == "test:goat") owners.push_back(e->field("owner").dump());
    return owners;
  };
  auto kept = [&](TestServer& ts) {
    std::vector<std::string> states;
    for (const StoredObject& r : ts.engine().world.loaded_block(block)->objects)
      if (r.type == "test:goat") states.push_back(r.state);
    return states;
  };
  {
    auto ts = open();
    ASSERT_EQ(ts->cmd(R"(addentity 1.5,1,1.5 test:goat {"owner":"alice"})")["ok"], true);
    MapBlock* b = ts->engine().world.loaded_block(block);
    ASSERT_TRUE(b);
    // Pushed straight into the block's stored objects, because a goat added by command would be
    // activated and saved in readable form. The good goat goes the normal way and must load beside
    // it.
    b->objects.push_back(StoredObject{"test:goat", {2.5, 1, 2.5}, 0, 5, bad});
    // Marks the block as changed, so that the record added by hand is written out too.
    b->modified = true;
    ts->engine().shutdown();
  }
  // The first pass reads what the setup wrote, the second what the first pass saved. A record lost
  // or rewritten by a save would thus be noticed on the second.
  for (int restart = 0; restart < 2; ++restart) {
    auto ts = open();
    EXPECT_EQ(goats(*ts), std::vector<std::string>{"\"alice\""}) << restart;
    EXPECT_EQ(kept(*ts), std::vector<std::string>{bad}) << restart;
    EXPECT_TRUE(ts->log.contains("[vkt_mobs] Saved state of test:goat at (2.5,1,2.5) unreadable")) << restart;
    EXPECT_TRUE(ts->log.contains("stays stored unchanged in its map block")) << restart;
    ASSERT_EQ(ts->cmd("save")["ok"], true);
    if (restart == 0) ts->engine().shutdown(); // the second run stops without one
  }
}

TEST_F(MobLifecycleTest, ConsoleVerbsRefuseBadArguments) {
  register_mob("test:pig");
  uint64_t id = add("test:pig");
  const std::string sid = std::to_string(id);
  // Each refusal has its own cause: an unknown id, an id that is no number, JSON cut short, a
  // position of two coordinates, an unknown key and a yaw that is not a number.
  EXPECT_EQ(ts.cmd("entity 99999")["ok"], false);
  EXPECT_EQ(ts.cmd("entity x")["ok"], false);
  EXPECT_EQ(ts.cmd("entityset " + sid + " state {")["ok"], false);
  EXPECT_EQ(ts.cmd("setobj " + sid + " pos=1,2")["ok"], false);
  EXPECT_EQ(ts.cmd("setobj " + sid + " speed=1")["ok"], false);
  EXPECT_EQ(ts.cmd("setobj " + sid + " yaw=nan")["ok"], false);
  // One valid call with three settings shows that the refusals come from the values and not from
  // the verb.
  ASSERT_EQ(ts.cmd("setobj " + sid + " pos=3,4,5 vel=1,0,0 yaw=1.5")["ok"], true);
  Json o = ts.cmd("objects")["objects"][0];
  EXPECT_EQ(o["yaw"], 1.5);
  EXPECT_EQ(ts.cmd("unload nowhere")["ok"], false);
}

// The setting has to go in through the constructor, since the server is built from its options
// before the body of any test runs.
class PeacefulTest : public MobTest {
protected:
  PeacefulTest() : MobTest(mob_options({{"only_peaceful_mobs", "true"}})) {}
};

TEST_F(PeacefulTest, MonstersRemoveThemselvesAnimalsStay) {
  register_mob("test:zombie", {{"type", "monster"}});
  register_mob("test:hen", {{"type", "animal"}});
  // Sent as a raw command because add() would reduce the answer to 0 and lose the error text.
  Json r = ts.cmd("addentity 0.5,1,0.5 test:zombie");
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("removed itself"), std::string::npos);
  EXPECT_NE(add("test:hen"), 0u);
  // The notice is looked for after a player has joined, as the events are what the server sends to
  // players.
  ts.cmd("join alice");
  bool told = false;
  for (const Json& e : ts.events)
    if (e.dump().find("Peaceful mode active! No monsters will spawn.") != std::string::npos) told = true;
  EXPECT_TRUE(told);
}

} // namespace
} // namespace vk::test
