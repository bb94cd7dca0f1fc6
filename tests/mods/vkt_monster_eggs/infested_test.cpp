// Infested blocks: their look and fields, and the silverfish they release.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/map/world.h"
#include "engine/objects/entity.h"
#include "engine/objects/object_manager.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Tests look for this text both as present and as absent. If the wording drifted from the module's
// message, the absence checks would pass without proving anything.
constexpr const char* kSilverfishMissing = "the mob \"mobs_qd:silverfish\" is not available";
const Pos kBlock{0, 0, 2};

// The server member is created unstarted, so the constructor body can still trim the module list
// before starting it. Members are destroyed in reverse order, so the player handle is released
// before the server.
class Infested : public ::testing::Test {
protected:
  // Without the creature module no silverfish type exists.
  explicit Infested(bool with_silverfish = false) {
    std::vector<ModuleDef> list = all_modules();
    // Works on a copy of the module list, so leaving out the creatures affects this server alone.
    if (!with_silverfish) std::erase_if(list, [](const ModuleDef& m) { return m.name == "mobs_qd"; });
    ts.engine().start(list, load_order_rules());
    // Loads the nodes around the origin, kBlock among them, before a test places anything there.
    ts.api().world().emerge_area({-16, -16, -16}, {15, 15, 15});
    player = ts.api().players().join("sam");
    player->set_pos({0, 0, 0});
  }
  const ItemDef& def(const std::string& name) { return ts.def(name); }
  // The player digs an infested stone by hand.
  void dig_infested_stone() {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run and may fail as well.
    ASSERT_TRUE(ts.api().world().set_node(kBlock, Node{"vkt_monster_eggs:monster_egg_stone"}));
    DigOutcome out = ts.api().actions().dig(*player, kBlock);
    ASSERT_TRUE(out.dug) << out.error;
    EXPECT_EQ(out.time, 0) << "it breaks at once";
    EXPECT_EQ(ts.api().world().get_node(kBlock).name, "air");
    EXPECT_TRUE(player->inventory().list("main")->is_empty()) << "an infested block drops nothing";
  }
  // The tiny radius makes this a check of position as well as of kind: a silverfish released even
  // one node away would not be found.
  std::vector<ObjectPtr> silverfish() {
    std::vector<ObjectPtr> out;
    for (const ObjectPtr& o : ts.api().objects().objects_in_radius(to_real(kBlock), 0.01))
      if (o->type_name() == "mobs_qd:silverfish") out.push_back(o);
    return out;
  }

  test::TestServer ts{{.settings = {{"mg_name", "singlenode"}}, .start = false}};
  std::shared_ptr<Player> player;
};

// TEST_F builds its fixture without arguments, so a class of its own is needed to pass the flag.
class InfestedWithSilverfish : public Infested {
protected:
  InfestedWithSilverfish() : Infested(true) {}
};

} // namespace

// Tiles and dig sound are compared with the plain block's own definition instead of fixed names,
// so the test keeps holding when the plain block gets a new look.
TEST_F(Infested, EachLooksLikeItsPlainBlock) {
  struct Row {
    const char* subname;
    const char* description;
    const char* plain;
  };
  const Row rows[] = {
      {"stone", "Infested Stone", "vkt_core:stone"},
      {"cobble", "Infested Cobblestone", "vkt_core:cobble"},
      {"stonebrick", "Infested Stone Bricks", "vkt_core:stonebrick"},
      {"stonebrickcracked", "Infested Cracked Stone Bricks", "vkt_core:stonebrickcracked"},
      {"stonebrickmossy", "Infested Mossy Stone Bricks", "vkt_core:stonebrickmossy"},
      {"stonebrickcarved", "Infested Chiseled Stone Bricks", "vkt_core:stonebrickcarved"},
  };
  for (const Row& r : rows) {
    const ItemDef& d = def(std::string("vkt_monster_eggs:monster_egg_") + r.subname);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.tiles, def(r.plain).tiles) << r.subname;
    EXPECT_EQ(d.sound.dig.name, def(r.plain).sound.dig.name) << r.subname;
    EXPECT_EQ(d.group("dig_immediate"), 3) << r.subname;
    EXPECT_EQ(d.group("spawns_silverfish"), 1) << r.subname;
    EXPECT_EQ(d.group("deco_block"), 1) << r.subname;
    EXPECT_EQ(d.drop.kind, DropSpec::Kind::nothing) << r.subname;
    // The fallback of -1 differs from the expected 0, so a missing field fails instead of passing
    // as a hardness of zero. The blast resistance below uses 0 against 3.75 in the same way.
    EXPECT_EQ(d.field<double>("_vkt_hardness", -1), 0) << r.subname;
    EXPECT_EQ(d.field<double>("_vkt_blast_resistance", 0), 3.75) << r.subname;
    EXPECT_EQ(d.stack_max, 64) << r.subname;
    // Of the six, only the stone variant is ground content. The std::string makes this compare the
    // text and not two pointers.
    EXPECT_EQ(d.is_ground_content, r.subname == std::string("stone")) << r.subname;
    EXPECT_FALSE(d.field<std::string>("_doc_items_longdesc", "").empty()) << r.subname;
  }
}

// Without the creature module the dig must still succeed in full, with the log message as the only
// trace of the missing mob.
TEST_F(Infested, DugInSurvivalItLogsThatTheSilverfishIsMissing) {
  dig_infested_stone();
  EXPECT_TRUE(ts.log.contains(kSilverfishMissing));
}

TEST_F(InfestedWithSilverfish, DugInSurvivalItReleasesASilverfishWhereItStood) {
  dig_infested_stone();
  // Must be an ASSERT, because front() below is undefined on an empty vector.
  ASSERT_EQ(silverfish().size(), 1u);
  EXPECT_FALSE(ts.log.contains(kSilverfishMissing));
  // A live, wild mob of the creature module.
  const Entity* fish = entity_of(silverfish().front());
  EXPECT_EQ(fish->field("_pfe_is_mob"), true);
  EXPECT_EQ(fish->field("health"), 8);
  EXPECT_EQ(fish->field("tamed"), false);
}

// The silverfish type is registered here, so an empty result comes from the setting and not from a
// missing mob.
TEST_F(InfestedWithSilverfish, ACreativeWorldReleasesNothing) {
  ts.api().settings().set_bool("creative_mode", true); // read at each dig
  dig_infested_stone();
  EXPECT_TRUE(silverfish().empty());
}

// The counterpart without the creature module: a release that was attempted would log the missing
// mob, so a silent log shows that the setting stops it before the mob is looked for.
TEST_F(Infested, ACreativeWorldLogsNothingEither) {
  ts.api().settings().set_bool("creative_mode", true);
  dig_infested_stone();
  EXPECT_FALSE(ts.log.contains(kSilverfishMissing));
}

// Guards against treating the two kinds of creative alike: the world setting suppresses the
// release, the player's privilege does not.
TEST_F(InfestedWithSilverfish, TheCreativePrivilegeAloneStillReleasesOne) {
  player->set_privileges({"interact", "creative"}); // creative by privilege, not by the setting
  dig_infested_stone();
  EXPECT_EQ(silverfish().size(), 1u);
}

// Covers removal with a null digger, so the release may not rely on having a player. It also uses
// the cobble variant, where the other tests dig stone.
TEST_F(InfestedWithSilverfish, ADigWithoutADiggerReleasesOneToo) {
  ASSERT_TRUE(ts.api().world().set_node(kBlock, Node{"vkt_monster_eggs:monster_egg_cobble"}));
  ASSERT_TRUE(ts.api().actions().node_dig(kBlock, Node{"vkt_monster_eggs:monster_egg_cobble"}, nullptr));
  EXPECT_EQ(silverfish().size(), 1u);
}
