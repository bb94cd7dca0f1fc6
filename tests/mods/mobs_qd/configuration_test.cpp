// The configuration record, the golem checks, the items the game's drops
// name and the head nodes that this game never registers.
#include <set>

#include "mods/mobs_qd/mobs_qd_files.h"
#include "mods/module_list.h"
#include "qd_fixture.h"

namespace vk::test {
namespace {

using QdConfiguration = QdTest;

// The 41 keys whose items belong to the creature family, in the order the item map holds them. The
// test below compares by index, so a new key must go in the same place in both.
const char* const kOwnKeys[] = {
    "blaze_rod",   "blaze_powder", "chicken_raw",    "chicken_cooked",   "feather",          "beef_raw",
    "beef_cooked", "bowl",         "mushroom_stew",  "milk",             "dragon_egg",       "egg",
    "ender_eye",   "ghast_tear",   "saddle",         "iron_horse_armor", "gold_horse_armor", "diamond_horse_armor",
    "porkchop_raw", "porkchop_cooked", "carrot_on_a_stick", "rabbit_raw", "rabbit_cooked", "rabbit_hide",
    "mutton_raw",  "mutton_cooked", "shulker_shell", "magma_cream",      "spider_eye",       "snowball",
    "totem",       "rotten_flesh", "nether_star",    "bone",             "slimeball",        "arrow",
    "bow",         "head_creeper", "head_zombie",    "head_skeleton",    "head_wither_skeleton",
};

TEST_F(QdConfiguration, TheItemMap) {
  const auto& items = qd().items;
  // 41 own keys, 12 from other modules, 13 roles and the closing music_discs entry make 67. The
  // assertion also keeps the indexing below within bounds.
  ASSERT_GE(items.size(), 41u + 12 + 13 + 1);
  for (size_t i = 0; i < std::size(kOwnKeys); ++i) {
    const std::string key = kOwnKeys[i];
    EXPECT_EQ(items[i].key, key) << i;
    // A key normally maps to mobs_qd: plus itself, as egg does to mobs_qd:egg. Milk and bow have
    // longer item names, and the saddle belongs to mobs.
    const std::string expected = key == "milk"     ? "mobs_qd:milk_bucket"
                                 : key == "bow"    ? "mobs_qd:bow_wood"
                                 : key == "saddle" ? "mobs:saddle"
                                                   : "mobs_qd:" + key;
    EXPECT_EQ(items[i].names, std::vector<std::string>{expected}) << key;
  }
  const std::pair<const char*, const char*> foreign[] = {
      {"leather", "mobs:leather"},        {"shears", "mobs:shears"},
      {"top_snow", "default:snow"},       {"snow_block", "default:snowblock"},
      {"mushroom_red", "flowers:mushroom_red"}, {"bucket", "bucket:bucket_empty"},
      {"grass_block", "default:dirt_with_grass"}, {"string", "farming:string"},
      {"stick", "default:stick"},         {"flint", "default:flint"},
      {"iron_ingot", "default:steel_ingot"}, {"iron_block", "default:steelblock"},
  };
  // These entries follow the own keys directly, so leather is at index 41 and iron_block at 52.
  for (size_t i = 0; i < std::size(foreign); ++i) {
    EXPECT_EQ(items[41 + i].key, foreign[i].first);
    EXPECT_EQ(qd().item(foreign[i].first), foreign[i].second);
  }
  // Every role a creature reads names something, and the map ends with the discs.
  for (const char* role : {"fire", "water_source", "river_water_source", "prismarine_shard", "prismarine_crystals",
                           "fish_raw", "salmon_raw", "clownfish_raw", "pufferfish_raw", "wet_sponge", "horse",
                           "hay_bale", "black_dye"})
    EXPECT_FALSE(qd().item(role).empty()) << role;
  EXPECT_EQ(qd().item("water_source"), "default:water_source");
  // A key can stand for several items; item_names returns the full list, item a single name.
  EXPECT_EQ(qd().item_names("horse"), (std::vector<std::string>{"vkt_farming:hay_block", "vkt_farming:wheat_item"}));
  EXPECT_EQ(items.back().key, "music_discs");
  EXPECT_EQ(qd().item("no_such_key"), "");
  std::set<std::string> keys;
  // insert reports false for a key already seen. Each key must occur once, or a lookup by key
  // would be ambiguous.
  for (const auto& e : items) EXPECT_TRUE(keys.insert(e.key).second) << "twice: " << e.key;
}

TEST_F(QdConfiguration, BandsListsAndMiscellany) {
  const SpawnHeight& h = qd().spawn_height;
  EXPECT_EQ(h.water, 0);
  EXPECT_EQ(h.overworld_min, -2999);
  EXPECT_EQ(h.overworld_max, 31000);
  EXPECT_EQ(h.nether_min, -3369);
  // The bands must not overlap: the nether ends at -3000, one below the overworld's minimum of
  // -2999, and the end lies lower still.
  EXPECT_EQ(h.nether_max, -3000);
  EXPECT_EQ(h.end_min, -6200);
  EXPECT_EQ(h.end_max, -6000);
  EXPECT_TRUE(qd().create_monster_egg_nodes);
  EXPECT_EQ(qd().misc.shears_wear, 276);
  EXPECT_TRUE(qd().misc.totem_fail_nodes.empty());
  for (const char* place : {"water", "savanna", "nether_fortress"}) EXPECT_FALSE(qd().spawn[place].empty()) << place;
  EXPECT_EQ(qd().spawn_water, (std::vector<std::string>{"default:water_source", "default:water_flowing"}));
  const auto& silverfish = qd().replace["silverfish"];
  ASSERT_EQ(silverfish.size(), 5u);
  EXPECT_EQ(silverfish[0].what, "default:stone");
  EXPECT_EQ(silverfish[0].with, "mobs_qd:monster_egg_stone");
  // An offset of -1 makes each replacement apply to the node one below the creature's position.
  for (const auto& r : silverfish) EXPECT_EQ(r.y_offset, -1) << r.what;
}

// Each case gets its own server because the level is taken from the setting while loading. Text
// that is no number, nan, an overflowing number and an empty value all fall back to 0 with a
// warning, and the server still runs.
TEST(QdWaterLevel, ReadOnceFromTheSetting) {
  struct Case {
    const char* value; // nullptr: unset
    double water;
    bool warns;
  };
  // Unset and empty differ: a missing setting quietly gives 0, while an empty one gives 0 with a
  // warning. Negative levels are valid, and 1e999 is too large for a double.
  const Case cases[] = {{"5", 5, false}, {nullptr, 0, false}, {"-3", -3, false}, {"abc", 0, true},
                        {"nan", 0, true}, {"1e999", 0, true}, {"", 0, true}};
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> settings;
    if (c.value) settings.emplace_back("water_level", c.value);
    TestServer ts(qd_options(settings));
    SCOPED_TRACE(c.value ? c.value : "unset");
    EXPECT_EQ(find_mobs_qd(ts.api())->spawn_height.water, c.water);
    // Checks both directions, so a good value must not mention the setting in the log.
    EXPECT_EQ(ts.log.contains("water_level"), c.warns);
    EXPECT_TRUE(ts.cmd("step 0.1")["ok"].get<bool>()) << "the server runs";
    // A later change needs a restart.
    ts.cmd("setting water_level 9");
    EXPECT_EQ(find_mobs_qd(ts.api())->spawn_height.water, c.water);
  }
}

TEST_F(QdConfiguration, NoEntryIsOverriddenSoNoHeadExists) {
  // The loop includes the head_ keys. The item map names the heads, yet none of the four nodes is
  // registered, so a name in the map is no proof that the item exists.
  for (const auto& e : qd().items) EXPECT_FALSE(qd().is_item_variable_overridden(e.key)) << e.key;
  for (const char* head : {"zombie", "creeper", "skeleton", "wither_skeleton"})
    EXPECT_FALSE(ts.api().items().registered(std::string("mobs_qd:head_") + head)) << head;
}

TEST_F(QdConfiguration, TheGolemChecksTakeAnyPosition) {
  // The checks are stored callables. Asserting that they are set keeps an empty one from being
  // called below.
  ASSERT_TRUE(qd().tools.check_iron_golem_summon);
  ASSERT_TRUE(qd().tools.check_snow_golem_summon);
  // There is nothing to compare afterwards; the test passes if the calls return. The last position
  // lies outside every height band, so the checks must not rely on a sensible height.
  for (const Pos& p : {Pos{0, 0, 0}, Pos{31000, -31000, 31000}, Pos{-40000, 40000, 0}}) {
    qd().tools.check_iron_golem_summon(p);
    qd().tools.check_snow_golem_summon(p);
  }
}

// The item map names many items that are not registered, among them the milk bucket and the
// saddle. Those that drops or recipes use have to be real craft items, or the drop would give an
// unknown item.
TEST_F(QdConfiguration, TheItemsThatDropsAndRecipesName) {
  for (const char* name : {"mobs:leather", "mobs_qd:blaze_rod", "mobs_qd:dragon_egg", "mobs_qd:iron_horse_armor",
                           "mobs_qd:gold_horse_armor", "mobs_qd:diamond_horse_armor"}) {
    const Json def = ts.cmd(std::string("itemdef ") + name);
    EXPECT_EQ(def["type"], "craft") << name;
  }
  EXPECT_EQ(ts.cmd("itemdef mobs_qd:iron_horse_armor")["description"], "Iron Horse Armor");
  EXPECT_EQ(ts.cmd("itemdef mobs:leather")["description"], "Leather");
  EXPECT_EQ(ts.def("mobs_qd:blaze_rod").inventory_image, "mobs_qd_blaze_rod.png");
  // Nothing else of the module's own items is there.
  EXPECT_FALSE(ts.api().items().registered("mobs_qd:milk_bucket"));
  EXPECT_FALSE(ts.api().items().registered("mobs:saddle"));
}

TEST(QdHeads, TheDefinitionAHeadWouldHave) {
  // Builds the definition directly, without a server, since no head is ever registered in this
  // game.
  const ItemDef d = head_node_def("wither_skeleton");
  EXPECT_EQ(d.name, "mobs_qd:head_wither_skeleton");
  EXPECT_EQ(d.description, "Wither Skeleton Skull");
  EXPECT_EQ(d.field<std::string>("_doc_items_longdesc", ""),
            "A wither skeleton skull is a small decorative block which resembles the skull of a wither skeleton.");
  // Half a node wide and deep, centred, and half a node high, standing on the floor at -0.5.
  // Drawing and selection use the same box.
  const std::vector<Box> box{{-0.25, -0.5, -0.25, 0.25, 0.0, 0.25}};
  EXPECT_EQ(d.node_box.fixed, box);
  EXPECT_EQ(d.selection_box.fixed, box);
  EXPECT_EQ(d.groups, (Groups{{"oddly_breakable_by_hand", 3}, {"head", 1}}));
  EXPECT_EQ(d.paramtype, ParamType::light);
  EXPECT_TRUE(d.sunlight_propagates);
  EXPECT_TRUE(d.walkable);
  EXPECT_EQ(d.paramtype2, ParamType2::facedir);
  EXPECT_FALSE(d.is_ground_content);
  EXPECT_EQ(d.sound.footstep.name, "default_hard_footstep");
  EXPECT_EQ(d.sound.footstep.gain, 0.3);
  EXPECT_EQ(d.sound.dug.name, "default_dug_node");
  EXPECT_EQ(d.sound.place.name, "default_place_node_hard");
  // The part shared by the combine strings, which place an image on a 16x16 canvas as x,y=file.
  // Shifting the same creature texture by a negative offset brings a different region of it into
  // view for each face. The second tile places it twice, at -4,4 and -12,4.
  const std::string t = "=mobs_qd_wither_skeleton.png";
  EXPECT_EQ(d.tiles, (std::vector<std::string>{"[combine:16x16:-4,4" + t, "[combine:16x16:-4,4" + t + ":-12,4" + t,
                                               "[combine:16x16:-12,0" + t, "[combine:16x16:4,0" + t,
                                               "[combine:16x16:-20,0" + t, "[combine:16x16:-4,0" + t}));
  // The noun varies by creature: zombie and creeper have heads, both skeletons have skulls.
  for (const auto& [creature, description] : {std::pair{"zombie", "Zombie Head"}, std::pair{"creeper", "Creeper Head"},
                                              std::pair{"skeleton", "Skeleton Skull"}})
    EXPECT_EQ(head_node_def(creature).description, description);
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// With the whole game a carved pumpkin runs the creature module's golem
// checks, which are there from load on.
TEST(QdWholeGame, ACarvedPumpkinCallsTheGolemChecks) {
  // No module list is given here, unlike in the other cases, so the pumpkin and the creature
  // modules are loaded together.
  TestServer ts(TestServerOptions{.settings = {{"mg_name", "singlenode"}}});
  // Loads the block first, so that the nodes are set in a part of the map that exists.
  ASSERT_TRUE(ts.cmd("emerge 0,0,0 0,0,0")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setnode 0,0,0 vkt_farming:pumpkin_face")["ok"].get<bool>());
  ASSERT_TRUE(ts.cmd("setnode 0,1,0 vkt_farming:pumpkin_face_light")["ok"].get<bool>());
  // setnode succeeds whether or not the checks were found, so the absence of this log line is the
  // real test.
  EXPECT_FALSE(ts.log.contains("golem checks of mobs_qd are not available"));
}

} // namespace
} // namespace vk::test
