// The silverfish, the monster-egg nodes that release it and the ore of
// infested stone.
#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/mapgen/mapgen.h"
#include "engine/objects/entity.h"
#include "creature_fixture.h"

namespace vk::test {
namespace {

TestServerOptions silverfish_options(std::vector<std::pair<std::string, std::string>> settings = {}) {
  // This is worked out before the settings are moved into creature_options, because their contents
  // can't be relied on after the move.
  const bool own_generator =
      std::any_of(settings.begin(), settings.end(), [](const auto& s) { return s.first == "mg_name"; });
  TestServerOptions o = creature_options(std::move(settings));
  // A test that names its own generator must not also carry the "singlenode" entry, so that entry
  // is erased and the test's choice is the one left.
  if (own_generator)
    std::erase_if(o.settings, [](const auto& s) { return s.first == "mg_name" && s.second == "singlenode"; });
  // The module list is replaced as a whole, which brings in "default" and its real stone and
  // water. The creature module comes last, after the mob engine it builds on.
  o.modules = std::vector<std::string>{"vkt_init", "vkt_worlds", "vkt_sounds", "player_api", "default", "vkt_player",
                                       "vkt_weather", "vkt_mobs", "mobs_qd"};
  return o;
}

class Silverfish : public QdTest {
protected:
  // Derived fixtures pass only the settings they change. An empty list leaves the generator entry
  // from creature_options in place.
  explicit Silverfish(std::vector<std::pair<std::string, std::string>> settings = {})
      : QdTest(silverfish_options(std::move(settings))) {
    ts.cmd("join sam");
    ts.cmd("pos sam 0.5,1.5,0.5");
  }
  std::vector<uint64_t> silverfish() {
    std::vector<uint64_t> out;
    // Objects already marked as removed are passed over, so the result counts living silverfish
    // only.
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (!o->removed() && o->type_name() == "mobs_qd:silverfish") out.push_back(o->id());
    return out;
  }
  // The generated infested stones of the area the fixture emerged.
  std::vector<Pos> infested_stones() {
    std::vector<Pos> out;
    // The upper bounds are excluded, so this visits 64 by 48 by 64 nodes.
    for (int x = -32; x < 32; ++x)
      for (int y = -16; y < 32; ++y)
        for (int z = -32; z < 32; ++z)
          if (ts.api().world().get_node({x, y, z}).name == "mobs_qd:monster_egg_stone") out.push_back({x, y, z});
    return out;
  }
  const OreDef* infested_ore() {
    // The ore is found by the node it places, not by a name. Null means no such ore is registered,
    // and the tests assert on it before reading any field.
    for (const OreDef& ore : ts.api().mapgen().registry.ores())
      if (ore.ore == "mobs_qd:monster_egg_stone") return &ore;
    return nullptr;
  }
};

TEST_F(Silverfish, TheFiveMonsterEggNodes) {
  struct Row {
    const char* subname;
    const char* description;
    const char* texture;
    bool ground;
  };
  // Only the plain stone egg counts as ground content. The other four imitate building materials
  // and must not.
  const Row rows[] = {
      {"stone", "Stone Monster Egg", "default_stone.png", true},
      {"cobble", "Cobblestone Monster Egg", "default_cobble.png", false},
      {"mossycobble", "Mossy Cobblestone Monster Egg", "default_mossycobble.png", false},
      {"stonebrick", "Stone Brick Monster Egg", "default_stone_brick.png", false},
      {"stone_block", "Stone Block Monster Egg", "default_stone_block.png", false},
  };
  for (const Row& r : rows) {
    const ItemDef* d = ts.api().items().find(std::string("mobs_qd:monster_egg_") + r.subname);
    // The definition is dereferenced right below, so a missing node has to end the test here.
    ASSERT_TRUE(d) << r.subname;
    EXPECT_EQ(d->description, r.description);
    EXPECT_EQ(d->tiles, std::vector<std::string>{r.texture}) << r.subname;
    EXPECT_EQ(d->is_ground_content, r.ground) << r.subname;
    EXPECT_EQ(d->group("oddly_breakable_by_hand"), 2) << r.subname;
    EXPECT_EQ(d->group("spawns_silverfish"), 1) << r.subname;
    EXPECT_EQ(d->drop.kind, DropSpec::Kind::nothing) << r.subname;
    EXPECT_EQ(d->sound.footstep.name, "default_hard_footstep") << r.subname;
    EXPECT_EQ(d->sound.dug.name, "default_hard_footstep") << r.subname;
    // The right side is true for the stone brick row alone, so this also requires that the other
    // four do not have facedir. The conversion to std::string makes it compare the text and not
    // two pointers.
    EXPECT_EQ(d->paramtype2 == ParamType2::facedir, r.subname == std::string("stonebrick")) << r.subname;
  }
}

TEST_F(Silverfish, DiggingAMonsterEggReleasesAWildSilverfishAndGivesNothing) {
  const Pos egg{2, 0, 0};
  ts.api().world().set_node(egg, Node{"mobs_qd:monster_egg_stone"});
  Json dug = ts.cmd("dig sam 2,0,0");
  ASSERT_EQ(dug["ok"], true) << dug.dump();
  EXPECT_EQ(ts.api().world().get_node(egg).name, "air");
  // The egg's name must appear nowhere in the main list, which confirms in practice that the node
  // drops nothing.
  EXPECT_TRUE(ts.cmd("inv sam main")["lists"]["main"]["items"].dump().find("monster_egg") == std::string::npos);
  const std::vector<uint64_t> fish = silverfish();
  // Exactly one is required before fish[0] is read, so neither a missing nor a doubled release
  // gets past.
  ASSERT_EQ(fish.size(), 1u);
  // The silverfish appears at the exact centre of the dug node.
  EXPECT_EQ(ts.api().objects().get(fish[0])->pos(), to_real(egg));
  Mob m = mob(fish[0]);
  EXPECT_EQ(m.number("health"), 8);
  EXPECT_FALSE(m.flag("tamed"));
  EXPECT_EQ(m.text("owner"), "");
}

TEST_F(Silverfish, AStoneBrickEggPlacedFacingAnyWayHasRotationZero) {
  ts.api().world().set_node({0, 0, 3}, Node{"default:stone"});
  int z = 3;
  // The four yaws are quarter turns in radians, so sam faces each horizontal direction once.
  for (const char* yaw : {"0", "1.57", "3.14", "4.71"}) {
    ts.cmd("setstack sam main 1 mobs_qd:monster_egg_stonebrick");
    ts.cmd(std::string("look sam ") + yaw + " 0");
    const Pos under{0, 0, z};
    ts.api().world().set_node(under, Node{"default:stone"});
    // The egg is placed on the top face of the stone at y 0 and so lands at y 1. Its param2 has to
    // be 0 whichever way sam looks, although the node type has facedir.
    Json placed = ts.cmd("place sam 0,0," + std::to_string(z) + " +y");
    ASSERT_EQ(placed["placed"], true) << placed.dump();
    const Node n = ts.api().world().get_node(under + Pos{0, 1, 0});
    EXPECT_EQ(n.name, "mobs_qd:monster_egg_stonebrick");
    EXPECT_EQ(n.param2, 0) << "facing " << yaw;
    // The spot alternates between z 3 and z -3, and the placed egg is cleared away, so every round
    // places into an empty cell.
    z = z == 3 ? -3 : 3;
    ts.api().world().set_node(under + Pos{0, 1, 0}, Node{"air"});
  }
}

TEST_F(Silverfish, ASilverfishInWaterLosesAHitPointEachSecond) {
  // A pond under a stone roof keeps it from floating out.
  fill({-2, 1, -2}, {2, 2, 2}, "default:water_source");
  fill({-2, 3, -2}, {2, 3, 2}, "default:stone");
  uint64_t fish = add("mobs_qd:silverfish", {0.5, 1.5, 0.5});
  int seconds = 0;
  // The limit of 20 ends the loop if the silverfish never dies, and the check below then fails
  // instead of the test hanging.
  while (alive(fish) && seconds < 20) {
    // Ten steps of 0.1 s make one counted second.
    for (int i = 0; i < 10; ++i) ts.cmd("step 0.1");
    ++seconds;
  }
  EXPECT_FALSE(alive(fish));
  EXPECT_GE(seconds, 8) << "8 hit points, 1 a second";
  // With 8 hit points and 1 lost per second it dies in the eighth second. One more is allowed for
  // the damage timer not lining up with the counted seconds.
  EXPECT_LE(seconds, 9);
}

TEST_F(Silverfish, TheInfestedStoneOreLiesInGrasslandStone) {
  const OreDef* ore = infested_ore();
  ASSERT_TRUE(ore);
  EXPECT_EQ(ore->kind, OreKind::scatter);
  EXPECT_EQ(ore->wherein, std::vector<std::string>{"default:stone"});
  // 22 cubed is 10648, so on average there is one cluster for that many nodes. Each puts 3 ores
  // into a cube of 2 by 2 by 2, that is 3 of its 8 cells.
  EXPECT_EQ(ore->clust_scarcity, 22 * 22 * 22);
  EXPECT_EQ(ore->clust_num_ores, 3);
  EXPECT_EQ(ore->clust_size, 2);
  EXPECT_EQ(ore->y_min, -31000);
  EXPECT_EQ(ore->y_max, 31000);
}

class SilverfishV6 : public Silverfish {
protected:
  // Naming a generator makes silverfish_options drop the "singlenode" entry, so real terrain is
  // generated and can be searched.
  SilverfishV6() : Silverfish({{"mg_name", "v6"}}) {}
};

TEST_F(SilverfishV6, V6HasSparserOreInAllStone) {
  const OreDef* ore = infested_ore();
  ASSERT_TRUE(ore);
  // 28 cubed is 21952, about twice the 10648 of the other case, so clusters are roughly half as
  // frequent.
  EXPECT_EQ(ore->clust_scarcity, 28 * 28 * 28);
  EXPECT_TRUE(ore->biomes.empty()) << "v6 has no biomes to limit it to";
  // This looks at the generated map itself, so it shows that the ore is really placed and not
  // merely registered.
  EXPECT_FALSE(infested_stones().empty()) << "the generated stone holds some";
}

class SilverfishV7 : public Silverfish {
protected:
  SilverfishV7() : Silverfish({{"mg_name", "v7"}}) {}
};

TEST_F(SilverfishV7, OtherGeneratorsLimitItToGrassland) {
  const OreDef* ore = infested_ore();
  ASSERT_TRUE(ore);
  EXPECT_EQ(ore->biomes, std::vector<std::string>{"grassland"});
  // Stone outside grassland, where unlimited clusters would have put some.
  int other_stone = 0;
  // The layers from y -16 to 5 are counted, 90112 nodes in all. More than 20000 must be plain
  // stone, so there was enough of it for clusters to appear in.
  for (int x = -32; x < 32; ++x)
    for (int y = -16; y < 6; ++y)
      for (int z = -32; z < 32; ++z) other_stone += ts.api().world().get_node({x, y, z}).name == "default:stone";
  EXPECT_GT(other_stone, 20000);
  for (const Pos& p : infested_stones()) {
    std::optional<BiomeId> biome = ts.api().mapgen().biome_at(p);
    // A position may have no biome at all, so the optional is tested before it is read. An
    // infested stone without a biome counts as a failure.
    EXPECT_TRUE(biome && ts.api().mapgen().biome_name(*biome) == "grassland") << pos_to_string(p);
  }
}

class CreativeSilverfish : public Silverfish {
protected:
  CreativeSilverfish() : Silverfish({{"creative_mode", "true"}}) {}
};

TEST_F(CreativeSilverfish, DiggingAMonsterEggInACreativeWorldOnlyRemovesIt) {
  ts.api().world().set_node({2, 0, 0}, Node{"mobs_qd:monster_egg_cobble"});
  // The dig itself must succeed and clear the node, as in a normal world. Only the release of the
  // silverfish is left out.
  ASSERT_EQ(ts.cmd("dig sam 2,0,0")["ok"], true);
  EXPECT_EQ(ts.api().world().get_node({2, 0, 0}).name, "air");
  EXPECT_TRUE(silverfish().empty());
}

class SilverfishWithoutGriefing : public Silverfish {
protected:
  SilverfishWithoutGriefing() : Silverfish({{"mobs_griefing", "false"}}) {}
};

TEST_F(SilverfishWithoutGriefing, NeverInfestsTheStoneItWalksOn) {
  fill({-4, -1, -4}, {4, 0, 4}, "default:stone");
  ts.cmd("pos sam 30.5,1.5,30.5");
  uint64_t fish = add("mobs_qd:silverfish", {0, 0.5, 0});
  // Both griefing tests make the same 60 calls to replace() on the same floor, so the setting is
  // the only difference between them. No server steps are run, and the velocity is zeroed before
  // each call.
  for (int i = 0; i < 60; ++i) {
    Mob m = mob(fish);
    m.object.set_velocity({0, 0, 0});
    mobs().behaviour.replace(m, {0, 0.5, 0});
  }
  // The whole top layer of 81 stones is checked, not just the one underneath, so a change to a
  // neighbour would be noticed too.
  for (int x = -4; x <= 4; ++x)
    for (int z = -4; z <= 4; ++z) EXPECT_EQ(ts.api().world().get_node({x, 0, z}).name, "default:stone");
}

TEST_F(Silverfish, WithGriefingItInfestsTheStoneBelowIt) {
  fill({-4, -1, -4}, {4, 0, 4}, "default:stone");
  ts.cmd("pos sam 30.5,1.5,30.5");
  uint64_t fish = add("mobs_qd:silverfish", {0, 0.5, 0});
  for (int i = 0; i < 60; ++i) {
    Mob m = mob(fish);
    m.object.set_velocity({0, 0, 0});
    mobs().behaviour.replace(m, {0, 0.5, 0});
  }
  // The position passed in, y 0.5, is the top face of the node at y 0, so that node is the one
  // infested. This result also shows that 60 calls are enough for the test without griefing to
  // mean something.
  EXPECT_EQ(ts.api().world().get_node({0, 0, 0}).name, "mobs_qd:monster_egg_stone");
}

} // namespace
} // namespace vk::test
