// Growing up, readiness, mating and the young, and node replacing.
#include "engine/core/settings.h"
#include "mods/vkt_mobs/mob_breeding.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Checks how mobs grow up, mate, bear young and replace nodes. The fixture lays ground and joins a
// player; its helpers make mobs that are ready to mate and call breed() once per tick, so most
// counts here are calls, not seconds. Births are the exception: they need server time through
// ts.step. Mob state is read back through a fresh mob(id) or from the engine object, and the mobs
// stand still unless a test moves them.
Json calm(Json fields = Json::object()) {
  Json j = {{"hp_min", 10}, {"hp_max", 10}, {"walk_chance", 0}, {"jump", false}, {"can_despawn", false},
            {"jump_height", 4}, {"visual_size", {{"x", 2}, {"y", 2}}}, {"textures", {"cow.png"}}};
  // Given fields win over the base ones, key by key at the top level: passing visual_size would
  // replace both x and y, while passing fly leaves walk_chance at 0.
  j.update(fields);
  return j;
}

class BreedTest : public MobTest {
protected:
  // Options go in through the constructor so that a derived fixture can change a setting before
  // the server exists.
  explicit BreedTest(TestServerOptions options = mob_options()) : MobTest(std::move(options)) {
    ground();
    ts.cmd("join ann"); // sees the hearts
    ts.cmd("pos ann 0,1,12");
  }
  // Ready means horny with hornytimer at 0. Without a texture argument, base_texture stays as the
  // spawn left it. Tamed is not set, even when an owner is given.
  uint64_t ready_mob(const std::string& type, Vec3d at, const std::string& owner = "", const char* texture = "") {
    uint64_t id = add(type, at);
    Mob m = mob(id);
    m.set("horny", true);
    m.set("hornytimer", 0);
    m.set("owner", owner);
    if (*texture) m.set("base_texture", Json::array({texture}));
    return id;
  }
  void tick(uint64_t id) {
    Mob m = mob(id);
    breed(m);
  }
  // Keeps the order of the object table; the mating test counts on the newest object coming last.
  std::vector<ObjectPtr> of_type(const std::string& type) {
    std::vector<ObjectPtr> out;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (o->type_name() == type) out.push_back(o);
    return out;
  }
  // Counts since the last ts.events.clear(), so a test clears the events before the ticks it wants
  // to measure.
  size_t hearts() {
    return size_t(std::count_if(ts.events.begin(), ts.events.end(), [](const Json& e) {
      return e["event"] == "particlespawner" && e.dump().find("heart.png") != std::string::npos;
    }));
  }
};

TEST_F(BreedTest, AChildGrowsUpAtTheTickItsCountPasses240) {
  int grown = 0;
  register_mob("test:cow", calm());
  MobHooks hooks;
  hooks.on_grown = [&grown](Mob&) { ++grown; };
  register_mob("test:bee", calm({{"fly", true}}), hooks);
  ObjectPtr calf = mobs().spawn_child({0.5, 1.5, 0.5}, "test:cow");
  ObjectPtr larva = mobs().spawn_child({4.5, 1.5, 0.5}, "test:bee");
  // From 239 the first tick gives 240, which is still a child; the second gives 241 and the mob is
  // grown.
  mob(calf->id()).set("hornytimer", 239);
  mob(larva->id()).set("hornytimer", 239);
  tick(calf->id());
  tick(larva->id());
  EXPECT_EQ(mob(calf->id()).get("child"), true);
  // Half of the 2 in calm().
  EXPECT_EQ(calf->properties().visual_size.x, 1);
  tick(calf->id());
  tick(larva->id());
  EXPECT_EQ(mob(calf->id()).get("child"), false);
  EXPECT_EQ(mob(calf->id()).get("hornytimer"), 0);
  EXPECT_EQ(calf->properties().visual_size.x, 2);
  EXPECT_EQ(calf->properties().collisionbox, (Box{-0.4, -1, -0.4, 0.4, 0.6, 0.4}));
  // Equal to jump_height in calm(), although jump is false there.
  EXPECT_EQ(calf->velocity().y, 4) << "a jump, so the grown body does not sink in";
  EXPECT_EQ(grown, 1);
  EXPECT_EQ(larva->velocity().y, 0) << "on_grown instead of the jump";
}

TEST_F(BreedTest, TwoReadyMobsMateOnceAndTheirYoungComesFiveSecondsLater) {
  register_mob("test:cow", calm());
  uint64_t a = ready_mob("test:cow", {0.5, 1.5, 0.5}, "ann", "mother.png");
  // Two nodes from the first mob, near enough to mate.
  uint64_t b = ready_mob("test:cow", {2.5, 1.5, 0.5}, "bob", "father.png");
  uint64_t c = ready_mob("test:cow", {-2, 1.5, 0.5}, "", "other.png");
  mob(c).set("hornytimer", 50); // cooling down: not a partner
  ts.events.clear();
  tick(a);
  EXPECT_EQ(hearts(), 1u);
  // A lone mob shows hearts for 40 ticks, so 41 puts both parents straight past that stage and
  // neither can mate again in this round.
  EXPECT_EQ(mob(a).get("hornytimer"), 41);
  EXPECT_EQ(mob(b).get("hornytimer"), 41);
  EXPECT_EQ(mob(c).get("hornytimer"), 50);
  const Vec3d spot = ts.api().objects().get(a)->pos();
  // Moving a parent away before the birth shows that the place is fixed at mating and that the
  // parents need not stay together. The old position was copied above for this.
  ts.api().objects().get(a)->set_pos({8.5, 1.5, 8.5});
  // 4.8 s and then 5.1 s in total close in on the five seconds from both sides.
  ts.step(4.8);
  EXPECT_EQ(of_type("test:cow").size(), 3u);
  ts.step(0.3);
  auto cows = of_type("test:cow");
  ASSERT_EQ(cows.size(), 4u);
  const ObjectPtr& young = cows.back();
  EXPECT_NEAR(young->pos().x, spot.x, 0.5) << "born where they mated";
  EXPECT_EQ(mob(young->id()).get("child"), true);
  // Tamed although neither parent was marked so.
  EXPECT_EQ(mob(young->id()).get("tamed"), true);
  EXPECT_EQ(mob(young->id()).get("owner"), "ann") << "the first parent's owner";
  const Json texture = mob(young->id()).get("base_texture");
  // Either parent may pass on its texture, so both results count as right.
  EXPECT_TRUE(texture == Json::array({"mother.png"}) || texture == Json::array({"father.png"})) << texture;
  EXPECT_EQ(young->properties().textures, std::vector<std::string>{texture[0].get<std::string>()});
}

TEST_F(BreedTest, ThereIsNoYoungWhenAParentIsGoneOrTheHookSaysNo) {
  int asked = 0;
  bool allow = false;
  MobHooks hooks;
  // Captures by reference, so the answer can change later without registering the type again.
  hooks.on_breed = [&](Mob&, Mob&) {
    ++asked;
    return allow;
  };
  register_mob("test:cow", calm(), hooks);
  uint64_t a = ready_mob("test:cow", {0.5, 1.5, 0.5}), b = ready_mob("test:cow", {2.5, 1.5, 0.5});
  tick(a);
  ts.step(5.1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(of_type("test:cow").size(), 2u);
  // The count has run on from 41 during the step; a refused birth does not make the parents ready
  // again.
  EXPECT_GT(mob(a).get("hornytimer").get<double>(), 41) << "both stay in cool-down";
  EXPECT_EQ(mob(b).get("horny"), true);

  allow = true;
  uint64_t c = ready_mob("test:cow", {0.5, 1.5, 6.5}), d = ready_mob("test:cow", {2.5, 1.5, 6.5});
  tick(c);
  // Removed after mating but before the birth. The count of hook calls stays at 1, so the hook is
  // asked at birth, and only once both parents are found.
  ts.api().objects().remove(ts.api().objects().get(d));
  ts.step(5.1);
  EXPECT_EQ(asked, 1);
  // Two from the first pair and one left of the second, with no young.
  EXPECT_EQ(of_type("test:cow").size(), 3u);
}

TEST_F(BreedTest, AReadyMobAloneShowsHeartsForFortyTicksAndCoolsDownAt240) {
  register_mob("test:cow", calm());
  uint64_t a = ready_mob("test:cow", {0.5, 1.5, 0.5});
  ts.events.clear();
  for (int i = 0; i < 45; ++i) tick(a);
  EXPECT_EQ(hearts(), 40u);
  // Brings the total to 239 ticks; the single tick after the loop is number 240 and ends the
  // round.
  for (int i = 45; i < 239; ++i) tick(a);
  EXPECT_EQ(mob(a).get("horny"), true);
  tick(a);
  EXPECT_EQ(mob(a).get("horny"), false);
  EXPECT_EQ(mob(a).get("hornytimer"), 0);
}

TEST_F(BreedTest, OnlyMobsOfOneKindMate) {
  EXPECT_TRUE(same_kind("m:guardian", "m:guardian_elder"));
  EXPECT_TRUE(same_kind("mobs_qd:guardian_elder", "mobs_qd:guardian"));
  EXPECT_FALSE(same_kind("m:guardian", "n:guardian"));
  // A shared beginning is not enough: guardian_elder continues guardian after an underscore,
  // cowboy does not. The order of the two names does not matter.
  EXPECT_FALSE(same_kind("m:cow", "m:cowboy"));
  EXPECT_FALSE(same_kind("nomodule", "nomodule_b"));

  register_mob("m:guardian", calm());
  register_mob("m:guardian_elder", calm());
  register_mob("n:guardian", calm());
  // The stranger stands only one node away, so its type and not the distance rules it out.
  uint64_t a = ready_mob("m:guardian", {0.5, 1.5, 0.5}), stranger = ready_mob("n:guardian", {1.5, 1.5, 0.5});
  tick(a);
  EXPECT_EQ(mob(a).get("hornytimer"), 1) << "another module's guardian is no partner";
  EXPECT_EQ(mob(stranger).get("hornytimer"), 0);
  uint64_t elder = ready_mob("m:guardian_elder", {0.5, 1.5, 2.5});
  // Plain counting would give 2 here; 41 shows that the mobs have mated.
  tick(a);
  EXPECT_EQ(mob(a).get("hornytimer"), 41);
  EXPECT_EQ(mob(elder).get("hornytimer"), 41);
}

TEST_F(BreedTest, ReplacingTriesWithItsRateAndOnlyOnTheGround) {
  fill({-8, 1, -8}, {8, 1, 8}, "test:grass");
  register_mob("test:sheep", calm({{"replace_rate", 2}, {"replace_what", "group:plant"}, {"replace_with", "air"}}));
  ItemDef& grass = *ts.api().items().find_mutable("test:grass");
  // The type asks for group:plant, so grass must carry that group before the first try.
  grass.groups["plant"] = 1;
  uint64_t sheep = add("test:sheep", {0.5, 1.5, 0.5});
  Mob m = mob(sheep);
  // A shorn sheep: a successful replacement must clear this flag and bring back the texture from
  // calm().
  m.set("gotten", true);
  m.set("textures", Json::array({"sheared.png"}));
  int replaced = 0;
  for (int i = 0; i < 200; ++i) {
    // A success leaves air, so the grass has to be put back or later tries would find nothing to
    // replace.
    fill({0, 1, 0}, {0, 1, 0}, "test:grass");
    ts.api().objects().get(sheep)->set_velocity({0, 0, 0});
    Mob s = mob(sheep);
    replace(s, {0.2, 1.2, 0.2});
    replaced += ts.api().world().get_node({0, 1, 0}).name == "air";
  }
  // One try in two should succeed, about 100 of 200 with a standard deviation near 7, so these
  // bounds lie over four deviations away and chance rarely fails the test.
  EXPECT_GT(replaced, 70);
  EXPECT_LT(replaced, 130);
  EXPECT_EQ(mob(sheep).get("gotten"), false);
  EXPECT_EQ(ts.api().objects().get(sheep)->properties().textures, std::vector<std::string>{"cow.png"});

  fill({0, 1, 0}, {0, 1, 0}, "test:grass");
  for (int i = 0; i < 50; ++i) {
    // An upward speed of 0.5 counts as being in the air. At this rate, 50 tries without that check
    // would almost surely replace the grass.
    ts.api().objects().get(sheep)->set_velocity({0, 0.5, 0});
    Mob s = mob(sheep);
    replace(s, {0.2, 1.2, 0.2});
  }
  EXPECT_EQ(ts.api().world().get_node({0, 1, 0}).name, "test:grass") << "never in mid-jump";
}

TEST_F(BreedTest, ReplacementEntriesTheVetoAndAMissingReplacement) {
  std::vector<std::string> asked;
  MobHooks hooks;
  hooks.on_replace = [&asked](Mob&, const Pos& p, const Node& old_node, const Node& new_node) {
    asked.push_back(pos_to_string(p) + " " + old_node.name + " " + new_node.name);
    // False vetoes the replacement, here only for the worm at x 9.
    return p.x != 9;
  };
  // A list of entries, each with the old node, the new node and a height offset: with -1, a
  // position at y 1 reaches the stone at y 0. Rate 1 makes a single try enough.
  register_mob("test:worm", calm({{"replace_rate", 1}, {"replace_what", {{"test:stone", "test:glass", -1}}}}), hooks);
  register_mob("test:moth", calm({{"replace_rate", 1}, {"replace_what", "test:stone"}, {"replace_offset", -1}}));
  uint64_t worm = add("test:worm", {0.5, 1.5, 0.5}), vetoed = add("test:worm", {9.5, 1.5, 0.5});
  uint64_t moth = add("test:moth", {4.5, 1.5, 0.5});
  for (auto [id, x] : {std::pair{worm, 0.0}, std::pair{vetoed, 9.0}, std::pair{moth, 4.0}}) {
    ts.api().objects().get(id)->set_velocity({0, 0, 0});
    Mob w = mob(id);
    replace(w, {x, 1, 0});
  }
  EXPECT_EQ(ts.api().world().get_node({0, 0, 0}).name, "test:glass");
  EXPECT_EQ(ts.api().world().get_node({9, 0, 0}).name, "test:stone");
  EXPECT_EQ(ts.api().world().get_node({4, 0, 0}).name, "test:stone") << "no replacement name: unchanged";
  // The vetoed place is listed too, since the hook is asked before the node changes.
  EXPECT_EQ(asked, (std::vector<std::string>{"(0,0,0) test:stone test:glass", "(9,0,0) test:stone test:glass"}));
}

class NoGriefingTest : public BreedTest {
protected:
  NoGriefingTest() : BreedTest(mob_options({{"mobs_griefing", "false"}})) {}
};

TEST_F(NoGriefingTest, NoNodeIsEverReplaced) {
  register_mob("test:worm", calm({{"replace_rate", 1}, {"replace_what", "test:stone"}, {"replace_with", "air"},
                                  {"replace_offset", -1}}));
  uint64_t worm = add("test:worm", {0.5, 1.5, 0.5});
  ts.step(10);
  Mob w = mob(worm);
  // Called directly as well, so the result does not hang on what the mob did during the ten
  // seconds.
  replace(w, {0, 1, 0});
  EXPECT_EQ(ts.api().world().get_node({0, 0, 0}).name, "test:stone");
}

} // namespace
} // namespace vk::test
