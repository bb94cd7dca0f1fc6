// Mob types built from definitions: defaults only where a field is missing,
// scaling of hit points and damage, fixed starting values.
#include <numbers>

#include "engine/core/format.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Registers mob types and reads back the stored type record, to show which fields are kept, filled
// in, fixed or scaled. Tests that need only the default settings share the fixture's server. The
// scaling and bad number tests build a server for each case, because those settings are handed
// over when the server is made.
class MobDefinitionTest : public MobTest {
protected:
  // The name must be registered, as the lookup is used unchecked. The reference points into the
  // type record, so fetch it anew after registering the same name again.
  const Json& type_fields(const std::string& name) { return ts.api().objects().find_type(name)->fields; }
};

// Only the fields listed as expected are compared; others in the record may hold anything.
struct DefinitionCase {
  const char* what;
  Json given;
  Json expected; // fields of the type record
};

TEST_F(MobDefinitionTest, DefaultsApplyOnlyToMissingFields) {
  // The rules differ by field. A given 0 counts as given for fall_damage or floats, but knock_back
  // goes off only with false, so 0 and null both end as true. Starting values such as health
  // ignore what was given: 7 becomes 0.
  const DefinitionCase cases[] = {
      {"given zeros stay zero", {{"fall_damage", 0}, {"floats", 0}, {"walk_chance", 0}, {"lifetimer", 0}},
       {{"fall_damage", 0}, {"floats", 0}, {"walk_chance", 0}, {"lifetimer", 0}}},
      {"missing fields take defaults", Json::object(),
       {{"fall_damage", 1}, {"floats", 1}, {"walk_chance", 50}, {"lifetimer", 57.73}, {"suffocation", true},
        {"fly_in", "air"}, {"view_range", 16}, {"stepheight", 1.1}, {"armor", 100}, {"reach", 3},
        {"blood_texture", "mobs_blood.png"}, {"explosion_timer", 3}, {"dogshoot_count2_max", 5},
        {"owner", ""}, {"can_despawn", true}}},
      {"suffocation false is kept", {{"suffocation", false}}, {{"suffocation", false}}},
      {"unless false: only false turns them off",
       {{"jump", false}, {"knock_back", 0}, {"allow_fuse_reset", nullptr}},
       {{"jump", false}, {"knock_back", true}, {"allow_fuse_reset", true}, {"stop_to_explode", true}}},
      {"second count defaults to the first", {{"dogshoot_count_max", 8}}, {{"dogshoot_count2_max", 8}}},
      {"can_despawn false is kept", {{"can_despawn", false}}, {{"can_despawn", false}}},
      {"fixed starting values", {{"physical", false}, {"health", 7}},
       {{"physical", true}, {"_pfe_is_mob", true}, {"health", 0}, {"timer", 0}, {"time_of_day", 0.5},
        {"tamed", false}, {"gotten", false}, {"facing_fence", false}, {"name", "test:case"}}},
      {"hearing distance filled in", {{"sounds", {{"random", "moo"}}}},
       {{"sounds", {{"random", "moo"}, {"distance", 10}}}}},
  };
  for (const DefinitionCase& c : cases) {
    // The same name is used for each case, so nothing may leak from the one before: the zero
    // lifetimer of the first case must be 57.73 again in the second.
    register_mob("test:case", c.given);
    const Json& t = type_fields("test:case");
    // A missing field reads as null, so it shows up as a failed comparison with its name instead
    // of an exception.
    for (auto& [key, value] : c.expected.items()) EXPECT_EQ(t.value(key, Json()), value) << c.what << ": " << key;
  }
  register_mob("test:plain", {{"jump_chance", 30}, {"rotate", 90}});
  EXPECT_FALSE(type_fields("test:plain").contains("jump_chance")) << "unknown fields are ignored";
  // Given in degrees, stored in radians: 90 * pi / 180.
  EXPECT_DOUBLE_EQ(type_fields("test:plain")["rotate"].get<double>(), std::numbers::pi / 2);
  EXPECT_TRUE(mobs().spawning_mobs.count("test:plain"));
}

TEST_F(MobDefinitionTest, SelectionBoxDefaultsToTheDefinitionsCollisionBox) {
  register_mob("test:boxed", {{"collisionbox", {-1, -1, -1, 1, 1, 1}}});
  EXPECT_EQ(type_fields("test:boxed")["selectionbox"], Json({-1, -1, -1, 1, 1, 1}));
  // Registered directly with nothing but a type, so that there is no collision box to copy.
  mobs().register_mob("test:bare", MobDefinition{Json{{"type", "animal"}}, {}});
  EXPECT_FALSE(type_fields("test:bare").contains("selectionbox"));
  uint64_t id = add("test:bare");
  // The record has no selection box, but the live mob still gets a small one of its own.
  EXPECT_EQ(own(id)["selectionbox"], Json({-0.25, -0.25, -0.25, 0.25, 0.25, 0.25}));
}

TEST_F(MobDefinitionTest, ObjectsShowsTheHealthTheGameUsesBesideTheEngineHitPoints) {
  // Equal bounds make the random starting health exactly 60.
  register_mob("test:sturdy", {{"hp_min", 60}, {"hp_max", 60}});
  uint64_t id = add("test:sturdy");
  ASSERT_NE(id, 0u);
  const Json objects = ts.cmd("objects")["objects"];
  Json listed;
  for (const Json& o : objects)
    if (o["id"] == id) listed = o;
  // Stays null when no entry has the id, so a mob missing from the list stops the test here.
  ASSERT_TRUE(listed.is_object()) << objects;
  EXPECT_EQ(listed["health"], 60);
  EXPECT_EQ(listed["health"], own(id)["health"]) << "the health that entity shows";
  EXPECT_EQ(listed["hp"], ts.api().objects().get(id)->hp()) << "hp stays the engine's hit points";
}

struct ScalingCase {
  double difficulty;
  Json given;
  int hp_min, hp_max, damage;
};

TEST(MobScalingTest, HitPointsAndDamageScaleToWholeNumbers) {
  // Difficulty multiplies hit points and damage, and halves round up. At 0 the hit points stop at
  // 1, so the mob can live, while damage may fall to 0. Without given fields the base is 5 to 10
  // hit points and no damage.
  const ScalingCase cases[] = {
      {2, {{"hp_min", 20}, {"hp_max", 20}, {"damage", 6}}, 40, 40, 12},
      {0, {{"hp_min", 20}, {"hp_max", 20}, {"damage", 6}}, 1, 1, 0},
      {1.5, {{"hp_min", 3}, {"hp_max", 5}, {"damage", 1}}, 5, 8, 2}, // 4.5 -> 5, 7.5 -> 8, 1.5 -> 2
      {1, {{"hp_min", 12}, {"hp_max", 4}}, 12, 12, 0},             // hp_max raised to hp_min
      {1, Json::object(), 5, 10, 0},
  };
  for (const ScalingCase& c : cases) {
    TestServer ts(mob_options({{"mob_difficulty", format_real(c.difficulty)}}));
    // Belongs to this round's server, so it must not be kept beyond the loop body.
    Mobs& mobs = *ts.api().modules().table<Mobs>("mobs");
    mobs.register_mob("test:scaled", MobDefinition{c.given, {}});
    const Json& t = ts.api().objects().find_type("test:scaled")->fields;
    EXPECT_EQ(t["hp_min"], c.hp_min) << c.difficulty;
    EXPECT_EQ(t["hp_max"], c.hp_max) << c.difficulty;
    EXPECT_EQ(t["damage"], c.damage) << c.difficulty;
  }
}

TEST(MobScalingTest, UnreadableNumbersFallBackWithAWarning) {
  // Four ways to be unusable: not a number, too large for a double, plain text and infinite. Each
  // is put into three settings at once, and each setting must return to its own default.
  for (const char* bad : {"nan", "1e999", "many", "-inf"}) {
    TestServer ts(mob_options({{"max_objects_per_block", bad}, {"mob_difficulty", bad}, {"mobs_spawn_chance", bad}}));
    const MobSettings& s = ts.api().modules().table<Mobs>("mobs")->settings;
    EXPECT_EQ(s.max_objects_per_block, 99) << bad;
    EXPECT_EQ(s.difficulty, 1.0) << bad;
    EXPECT_EQ(s.spawn_chance, 1.0) << bad;
    EXPECT_TRUE(ts.log.contains("max_objects_per_block")) << bad;
  }
}

TEST_F(MobDefinitionTest, TableAndEntryLine) {
  EXPECT_STREQ(Mobs::kMod, "zpq");
  EXPECT_STREQ(Mobs::kVersion, "20180531");
  EXPECT_TRUE(mobs().invis.empty());
  EXPECT_EQ(mobs().fallback_node, "vkt_core:dirt"); // no mapgen_dirt alias without default
  EXPECT_TRUE(ts.log.contains("[MOD] Mobs Kestrel: Tarnfold 2 Edition loaded"));
  // An unknown player is simply not creative; no such player has joined.
  EXPECT_FALSE(mobs().is_creative("nobody"));
}

} // namespace
} // namespace vk::test
