// The nine creatures: their definitions, eggs and spawn rules as one table,
// the rows that differ most, the old squid name and the load lines.
#include <numbers>

#include "engine/content/registry.h"
#include "engine/map/node_rules.h"
#include "engine/map/world.h"
#include "engine/objects/entity_def.h"
#include "qd_fixture.h"

namespace vk::test {
namespace {

using QdCreatures = QdTest;

// One creature's expected values. Creatures without an attack use nullptr, and those without a
// spawn rule use chance 0 with both node lists empty.
struct Row {
  const char* name;
  const char* type;
  int hp_min, hp_max, damage;
  double walk, run;
  const char* attack; // nullptr: none
  double reach, view_range;
  const char* egg;
  const char* icon;
  // The spawn rule: nodes, neighbours, chance (0: no rule).
  std::vector<std::string> nodes, neighbours;
  int chance;
};

// nodes are what the creature spawns on or in, and neighbours what must be next to them. The
// squid's row, for example, means that every 30 s about one in 5500 matching water nodes is
// picked. A new creature needs a row here to be covered by the loop below.
const std::vector<Row>& rows() {
  static const std::vector<Row> list = {
      {"agent", "npc", 20, 20, 0, 0.6, 2, nullptr, 3, 16, "Agent", "mobs_qd_spawn_icon_agent.png", {}, {}, 0},
      {"squid", "animal", 10, 10, 0, 1, 2, nullptr, 3, 16, "Squid", "mobs_qd_spawn_icon_squid.png",
       {"default:water_source", "vkt_core:water_source"}, {"default:water_source"}, 5500},
      {"guardian", "monster", 30, 30, 6, 2, 4, "dogfight", 3, 16, "Guardian", "mobs_qd_spawn_icon_guardian.png",
       {"default:water_source", "vkt_core:water_source"}, {"default:water_source", "default:water_flowing"}, 25000},
      {"guardian_elder", "monster", 80, 80, 8, 2, 4, "dogfight", 3, 16, "Elder Guardian",
       "mobs_qd_spawn_icon_guardian_elder.png", {"default:water_source", "vkt_core:water_source"},
       {"default:water_source", "default:water_flowing"}, 40000},
      {"llama", "animal", 15, 30, 0, 1, 4.4, nullptr, 3, 16, "Llama", "mobs_qd_spawn_icon_llama.png",
       {"default:dirt_with_dry_grass", "vkt_core:dirt_with_dry_grass"}, {"air"}, 15000},
      {"blaze", "monster", 20, 20, 6, 0.8, 1.6, "dogshoot", 2, 16, "Blaze", "mobs_qd_spawn_icon_blaze.png",
       {"vkt_nether:nether_brick"}, {"air"}, 5000},
      {"enderdragon", "monster", 200, 200, 10, 6, 6, "dogshoot", 3, 35, "Ender Dragon",
       "mobs_qd_spawn_icon_dragon.png", {}, {}, 0},
      {"endermite", "monster", 8, 8, 2, 1, 2, nullptr, 1, 16, "Endermite", "mobs_qd_spawn_icon_endermite.png", {},
       {}, 0},
      {"silverfish", "monster", 8, 8, 1, 0.6, 2, "dogfight", 1, 16, "Silverfish",
       "mobs_qd_spawn_icon_silverfish.png", {}, {}, 0},
  };
  return list;
}

TEST_F(QdCreatures, EachCreaturesDefinitionEggAndSpawnRule) {
  for (const Row& r : rows()) {
    const std::string name = std::string("mobs_qd:") + r.name;
    const EntityDef* def = ts.api().objects().find_type(name);
    // A missing type ends the whole test, not just this row, because the fields are read through
    // the pointer below.
    ASSERT_TRUE(def) << name;
    const Json& f = def->fields;
    EXPECT_EQ(f["type"], r.type) << name;
    EXPECT_EQ(f["hp_min"], r.hp_min) << name;
    EXPECT_EQ(f["hp_max"], r.hp_max) << name;
    EXPECT_EQ(f["damage"], r.damage) << name;
    EXPECT_EQ(f["armor"], 100) << name;
    EXPECT_DOUBLE_EQ(f["walk_velocity"].get<double>(), r.walk) << name;
    EXPECT_DOUBLE_EQ(f["run_velocity"].get<double>(), r.run) << name;
    // A field that is absent reads as null, which matches the null expected for a creature without
    // an attack.
    EXPECT_EQ(f.value("attack_type", Json()), r.attack ? Json(r.attack) : Json()) << name;
    EXPECT_DOUBLE_EQ(f["reach"].get<double>(), r.reach) << name;
    EXPECT_DOUBLE_EQ(f["view_range"].get<double>(), r.view_range) << name;
    EXPECT_EQ(f["visual"], "mesh") << name;
    EXPECT_EQ(f["selectionbox"], f["collisionbox"]) << name;

    // The egg is an item registered under the same name as the entity, so one name finds both.
    const ItemDef* egg = ts.api().items().find(name);
    ASSERT_TRUE(egg) << name;
    EXPECT_EQ(egg->description, r.egg) << name;
    EXPECT_EQ(egg->inventory_image, r.icon) << name;

    // Rules carry no creature field, so the right one is found by its label, for example
    // "mobs_qd:squid spawning".
    const PeriodicRule* rule = nullptr;
    for (const PeriodicRule* p : ts.api().world().node_rules().periodic_rules())
      if (p->label == name + " spawning") rule = p;
    // For these rows the absence of a rule is the expected result, so the checks that need one are
    // skipped.
    if (r.chance == 0) {
      EXPECT_FALSE(rule) << name << " spawns only from its egg";
      continue;
    }
    ASSERT_TRUE(rule) << name;
    EXPECT_EQ(rule->nodenames, r.nodes) << name;
    EXPECT_EQ(rule->neighbors, r.neighbours) << name;
    EXPECT_EQ(rule->chance, r.chance) << name;
    EXPECT_EQ(rule->interval, 30) << name;
  }
}

TEST_F(QdCreatures, TheRowsThatStandOut) {
  // Returns a copy of the fields. The type must be registered, as the lookup result is
  // dereferenced unchecked.
  auto fields = [&](const char* name) { return ts.api().objects().find_type(name)->fields; };
  auto drops = [&](const char* name) {
    std::vector<std::string> out;
    // Kept in a local because fields returns a temporary; looping over its "drops" directly could
    // leave the loop reading a destroyed object.
    const Json list = fields(name)["drops"];
    // Each drop becomes one line of name, chance and range, so "mobs:leather 1 0-2" is chance 1
    // with 0 to 2 items. Comparing whole lists also fixes their order.
    for (const Json& d : list)
      out.push_back(d["name"].get<std::string>() + " " + std::to_string(d["chance"].get<int>()) + " " +
                    std::to_string(d["min"].get<int>()) + "-" + std::to_string(d["max"].get<int>()));
    return out;
  };
  // fish_raw appears twice on purpose, at chance 4 and again at 160 among the rarer fish, so the
  // list must not be reduced to unique names.
  EXPECT_EQ(drops("mobs_qd:guardian_elder"),
            (std::vector<std::string>{"vkt_ocean:prismarine_shard 1 0-2", "vkt_sponges:sponge_wet 1 1-1",
                                      "vkt_fishing:fish_raw 4 1-1", "vkt_ocean:prismarine_crystals 4 1-1",
                                      "vkt_fishing:fish_raw 160 1-1", "vkt_fishing:salmon_raw 160 1-1",
                                      "vkt_fishing:clownfish_raw 160 1-1", "vkt_fishing:pufferfish_raw 160 1-1"}));
  EXPECT_EQ(drops("mobs_qd:guardian").size(), 7u);
  EXPECT_EQ(drops("mobs_qd:squid"), std::vector<std::string>{"vkt_dye:black 1 1-3"});
  EXPECT_EQ(drops("mobs_qd:llama"), std::vector<std::string>{"mobs:leather 1 0-2"});
  EXPECT_EQ(drops("mobs_qd:blaze"), std::vector<std::string>{"mobs_qd:blaze_rod 1 0-1"});
  EXPECT_EQ(drops("mobs_qd:enderdragon"), std::vector<std::string>{"mobs_qd:dragon_egg 1 1-1"});
  for (const char* none : {"mobs_qd:agent", "mobs_qd:endermite", "mobs_qd:silverfish"})
    EXPECT_TRUE(drops(none).empty()) << none;

  for (const char* swimmer : {"mobs_qd:squid", "mobs_qd:guardian", "mobs_qd:guardian_elder"}) {
    // Swimming is expressed as flying that is limited to water nodes through fly_in.
    EXPECT_EQ(fields(swimmer)["fly"], true) << swimmer;
    EXPECT_EQ(fields(swimmer)["fly_in"], Json({"default:water_source", "default:river_water_source"})) << swimmer;
  }
  const Json llama = fields("mobs_qd:llama");
  // Five variants of three layers each. The first two layers are blank, so only the third differs
  // between variants.
  ASSERT_EQ(llama["textures"].size(), 5u);
  for (const Json& set : llama["textures"]) {
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0], "blank.png");
    EXPECT_EQ(set[1], "blank.png");
  }
  EXPECT_EQ(llama["textures"][4][2], "mobs_qd_llama.png");
  EXPECT_EQ(llama["follow"], Json({"vkt_farming:hay_block", "vkt_farming:wheat_item"}));
  EXPECT_EQ(llama["makes_footstep_sound"], true);

  const Json blaze = fields("mobs_qd:blaze");
  // The angle is in radians: minus pi is a half turn.
  EXPECT_DOUBLE_EQ(blaze["rotate"].get<double>(), -std::numbers::pi);
  EXPECT_EQ(blaze["glow"], 14);
  EXPECT_EQ(blaze["arrow"], "mobs_qd:blaze_fireball");
  // A single node name here, while the swimmers hold a list, so code reading fly_in has to accept
  // both forms.
  EXPECT_EQ(blaze["fly_in"], "air");
  const Json dragon = fields("mobs_qd:enderdragon");
  EXPECT_EQ(dragon["ignores_nametag"], true);
  EXPECT_EQ(dragon["attack_animals"], true);
  EXPECT_EQ(dragon["dogshoot_switch"], 1);
  EXPECT_EQ(dragon["walk_chance"], 100);
  EXPECT_EQ(dragon["shoot_offset"], -1);
  EXPECT_EQ(dragon["sounds"]["distance"], 60);
  EXPECT_EQ(fields("mobs_qd:endermite")["group_attack"], true);
  EXPECT_FALSE(fields("mobs_qd:endermite").contains("animation"));
  EXPECT_EQ(fields("mobs_qd:agent")["sounds"]["distance"], 10) << "no sounds of its own: the shared distance";

  const Json silverfish = fields("mobs_qd:silverfish");
  EXPECT_EQ(silverfish["replace_rate"], 2);
  ASSERT_EQ(silverfish["replace_what"].size(), 5u);
  // Each entry is the node to find, its replacement and the y offset, the same three values as in
  // the configuration's silverfish list.
  EXPECT_EQ(silverfish["replace_what"][0], Json({"default:stone", "mobs_qd:monster_egg_stone", -1}));

  // The projectiles are entity types of their own and must be registered, or a shot would have
  // nothing to spawn.
  for (const char* arrow : {"mobs_qd:blaze_fireball", "mobs_qd:fireball2", "mobs_qd:roar_of_the_dragon2"})
    EXPECT_TRUE(ts.api().objects().find_type(arrow)) << arrow;
  EXPECT_EQ(ts.api().objects().find_type("mobs_qd:fireball2")->fields["velocity"], 6);
}

TEST_F(QdCreatures, AnOldWorldsSquidTakesTheNewName) {
  // The old name is an alias, so looking it up gives the definition under the new one.
  EXPECT_EQ(ts.cmd("itemdef mobs:squid")["name"], "mobs_qd:squid");
  // The entity is added under the old name, as a saved world would hold it, and must be accepted
  // with a valid id before it converts.
  uint64_t old = add("mobs:squid", {4.5, 1.5, 4.5});
  ASSERT_NE(old, 0u);
  ts.cmd("step 0.1");
  // The old object does not survive the step. Counting exactly one new squid afterwards shows that
  // it was replaced, neither lost nor doubled.
  EXPECT_FALSE(alive(old));
  int squids = 0;
  for (const ObjectPtr& o : ts.api().objects().table().all()) squids += o->type_name() == "mobs_qd:squid";
  EXPECT_EQ(squids, 1);
}

TEST(QdCreatureLoadLines, LoggedOnlyWithLogMods) {
  // Both settings run through the same comparison, so the lines must appear when it is on and be
  // absent when it is off.
  for (bool on : {false, true}) {
    TestServer ts(qd_options({{"log_mods", on ? "true" : "false"}}));
    for (const char* line : {"QD Agent loaded", "QD Llama loaded", "QD Blaze loaded"})
      EXPECT_EQ(ts.log.contains(line), on) << line;
  }
}

} // namespace
} // namespace vk::test
