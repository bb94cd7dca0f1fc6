// Gourds: stems that grow a gourd beside them, bend towards it and let go
// of it when a player digs it; the melon and pumpkin content.
#include "engine/actions/actions.h"
#include "engine/craft/craft_registry.h"
#include "farming_fixture.h"
#include "mods/doc/doc.h"

using namespace vk;

namespace {

// Drives the gourd stems through a test server, all around one stem cell with its farmland below
// and gourds in the four cells beside it. Nodes are placed with set, and growth comes from firing
// the periodic rules by label or from calling grow_plant directly. Bending follows from placing a
// node, whichever of stem and gourd comes last, while letting go follows from a player's dig. So a
// test lays the floor first, then the stem or gourd, and joins a player before it digs. The later
// tests cover light, drops, help entries and recipes.
const Pos kStem{0, 1, 0};
const char* const kMelonStem = "vkt_farming:melontige_unconnect";
const char* const kPumpkinStem = "vkt_farming:pumpkintige_unconnect";
// rule() and fire() look a periodic rule up by this label, so it has to follow the registered
// text, arrow included.
const char* const kMelonRule = "Grow gourd stem to gourd (vkt_farming:melontige_unconnect → vkt_farming:melon)";
const char* const kPumpkinRule =
    "Grow gourd stem to gourd (vkt_farming:pumpkintige_unconnect → vkt_farming:pumpkin_face)";

class Gourds : public test::FarmingTest {
public:
  // Farmland under the stem and `floor` under its four sides.
  void ground(const std::string& floor) {
    set(kStem - Pos{0, 1, 0}, "vkt_farming:soil_wet");
    // The sides lie at y 0, one below the stem, so a gourd growing beside the stem at y 1 stands
    // on one of them.
    for (const Pos& side : {Pos{-1, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{0, 0, 1}}) set(side, floor);
  }
  // Goes through the engine's dig action as the joined player. World::remove_node is no
  // substitute: it takes the gourd away but leaves the stem bent.
  bool dig(const Pos& p) { return ts.api().actions().node_dig(p, world().get_node(p), player); }
  // Null until a test assigns the player that join returns; dig hands it to the engine, so it must
  // be set first.
  Player* player = nullptr;
};

} // namespace

TEST_F(Gourds, StemColoursAlongTheStages) {
  // From stage 1 to 5 green gains 21 a stage (157, 178, 199, 220, 241); the next step would give
  // 262 and is held at 255. Red climbs by about 32 a stage and blue stays at 46.
  const char* colours[] = {"#2E9D2E", "#4DB22E", "#6DC72E", "#8DDC2E", "#ADF12E", "#CDFF2E", "#EDFF2E"};
  for (int s = 1; s <= 7; ++s) {
    EXPECT_EQ(VktFarming::stem_color({46, 157, 46}, {255, 168, 0}, s, 8), colours[s - 1]) << s;
    const ItemDef& d = ts.def("vkt_farming:melontige_" + std::to_string(s));
    // The stem picture is pushed down two pixels for each stage still to come: 14 at stage 1, 2 at
    // stage 7, so the plant seems to rise out of the ground.
    EXPECT_EQ(d.tiles[0], "([combine:16x16:0," + std::to_string((8 - s) * 2) +
                              "=vkt_farming_melon_stem_disconnected.png)^[colorize:" + colours[s - 1] + ":127");
    EXPECT_EQ(d.description, "Premature Melon Stem (Stage " + std::to_string(s) + ")");
    EXPECT_EQ(d.group("plant_melon_stem"), s);
    // Index 4 is the upper y of the box. It rises by an eighth of a node per stage, from -0.375 at
    // stage 1 to 0.375 at stage 7.
    EXPECT_DOUBLE_EQ(d.selection_box.fixed[0][4], -0.5 + s / 8.0);
    // A group that is not set reads as 0, so this keeps the pumpkin stems out of the melon stems'
    // group.
    EXPECT_EQ(ts.def("vkt_farming:pumpkin_" + std::to_string(s)).group("plant_melon_stem"), 0);
  }
}

TEST_F(Gourds, StemsGrowIntoMatureStemsThatBoneMealCannotPush) {
  set(kStem, "vkt_farming:pumpkin_7");
  // Three steps from the last stage run past the end of the list, which gives the mature stem. The
  // final argument makes growth ignore light.
  EXPECT_TRUE(farming->grow_plant("plant_pumpkin_stem", kStem, world().get_node(kStem), 3, true));
  EXPECT_EQ(name_at(kStem), kPumpkinStem);
  // None of these nodes is a growing stage, so grow_plant must refuse them even with light
  // ignored. Growing the gourd itself is left to the gourd rule.
  for (const char* node : {kPumpkinStem, "vkt_farming:pumpkintige_linked_r", "vkt_farming:pumpkin_face",
                           "vkt_farming:pumpkin_face_light"}) {
    world().swap_node(kStem, Node{node});
    EXPECT_FALSE(farming->grow_plant("plant_pumpkin_stem", kStem, world().get_node(kStem), 2, true)) << node;
    EXPECT_EQ(name_at(kStem), node);
  }
}

TEST_F(Gourds, StemsBendToAGourdBesideThemAndStraightenWhenItIsDug) {
  player = &join({0, 1, 3});
  ground("vkt_core:dirt");
  set(kStem, kMelonStem);
  set({1, 1, 0}, "vkt_farming:melon");
  // The suffix tells where the gourd is: _r at x+1, _l at x-1, _t at z+1 and _b at z-1.
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_r");
  set({-1, 1, 0}, "vkt_farming:melon"); // already bent: stays
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_r");
  // A stem reaching maturity between two melons looks at x-1 first.
  set(kStem, kMelonStem);
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_l");
  // Digging its melon straightens it, and it bends at once to the other one.
  ASSERT_TRUE(dig({-1, 1, 0}));
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_r");
  ASSERT_TRUE(dig({1, 1, 0}));
  // Both melons are gone now, so there is nothing left to bend to and the stem stays plain.
  EXPECT_EQ(name_at(kStem), kMelonStem);
  // Two stems on one melon both let go.
  set({2, 0, 0}, "vkt_farming:soil");
  set({2, 1, 0}, kMelonStem);
  set({1, 1, 0}, "vkt_farming:melon");
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_r");
  // The melon at x 1 is at x+1 for the stem at 0 and at x-1 for the stem at 2, so one placement
  // bends the two in opposite directions.
  EXPECT_EQ(name_at({2, 1, 0}), "vkt_farming:melontige_linked_l");
  ASSERT_TRUE(dig({1, 1, 0}));
  EXPECT_EQ(name_at(kStem), kMelonStem);
  EXPECT_EQ(name_at({2, 1, 0}), kMelonStem);
}

TEST_F(Gourds, AGourdGoneWithoutADigLeavesTheStemBentForGood) {
  player = &join({0, 1, 3});
  ground("vkt_core:dirt");
  set(kStem, kMelonStem);
  set({0, 1, 1}, "vkt_farming:melon");
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_t");
  world().remove_node({0, 1, 1}); // as an explosion takes it
  EXPECT_EQ(name_at(kStem), "vkt_farming:melontige_linked_t");
  for (int i = 0; i < 50; ++i) fire(kMelonRule, kStem); // the rule only acts on unbent stems
  EXPECT_EQ(rule(kMelonRule).nodenames, std::vector<std::string>{kMelonStem});
  // Dirt lies under both of these sides, so it is the bend and not the floor that kept a melon
  // from growing.
  EXPECT_EQ(name_at({1, 1, 0}), "air");
  EXPECT_EQ(name_at({-1, 1, 0}), "air");
  // A gourd placed where it points, then dug, sets it free again.
  set({0, 1, 1}, "vkt_farming:melon");
  ASSERT_TRUE(dig({0, 1, 1}));
  EXPECT_EQ(name_at(kStem), kMelonStem);
}

TEST_F(Gourds, TheGourdRuleGrowsOnFreeFertileSidesFacingAway) {
  EXPECT_EQ(rule(kMelonRule).neighbors, std::vector<std::string>{"air"});
  EXPECT_DOUBLE_EQ(rule(kMelonRule).interval, 25);
  EXPECT_EQ(rule(kMelonRule).chance, 15);
  EXPECT_DOUBLE_EQ(rule(kPumpkinRule).interval, 30);
  // Infertile floors: nothing grows.
  for (const char* floor : {"vkt_core:stone", "vkt_core:sand", "vkt_core:podzol"}) {
    ground(floor);
    set(kStem, kPumpkinStem);
    // Repeated firing keeps one unlucky draw from passing for a refusal.
    for (int i = 0; i < 20; ++i) fire(kPumpkinRule, kStem);
    EXPECT_EQ(name_at(kStem), kPumpkinStem) << floor;
  }
  // One fertile side at a time: the pumpkin grows there, its front away from the stem.
  struct Case {
    Pos side;
    const char* bent;
    // Read as a facedir, this is the direction of the back. With 3 the back points to x-1, so a
    // pumpkin at x+1 of the stem shows its front to the far side.
    uint8_t facing;
    const char* floor;
    // Farmland under the new gourd, wet or dry, becomes plain dirt; dirt and grassed dirt stay as
    // they are.
    const char* floor_after;
  };
  const Case cases[] = {
      {{1, 0, 0}, "_r", 3, "vkt_farming:soil_wet", "vkt_core:dirt"},
      {{-1, 0, 0}, "_l", 1, "vkt_core:dirt_with_grass", "vkt_core:dirt_with_grass"},
      {{0, 0, 1}, "_t", 2, "vkt_core:dirt", "vkt_core:dirt"},
      {{0, 0, -1}, "_b", 0, "vkt_farming:soil", "vkt_core:dirt"},
  };
  for (const Case& c : cases) {
    // Stone on all four sides wipes out the previous case's fertile side, so that c.side is the
    // only place a pumpkin can grow.
    ground("vkt_core:stone");
    // The cells must be cleared before the stem is set: a pumpkin left from the previous case
    // would bend the new stem on placement, and the rule passes over bent stems.
    for (const Pos& side : {Pos{-1, 1, 0}, Pos{1, 1, 0}, Pos{0, 1, -1}, Pos{0, 1, 1}}) set(side, "air");
    set(c.side, c.floor);
    set(kStem, kPumpkinStem);
    // One firing is enough, since only one side qualifies and fire does not draw the rule's 1 in
    // 15 chance.
    fire(kPumpkinRule, kStem);
    SCOPED_TRACE(c.bent);
    EXPECT_EQ(name_at(kStem), std::string("vkt_farming:pumpkintige_linked") + c.bent);
    // param1 holds light, so it is read back from the world and only the name and the facing are
    // really compared.
    EXPECT_EQ(world().get_node(c.side + Pos{0, 1, 0}), (Node{"vkt_farming:pumpkin_face",
                                                              world().get_node(c.side + Pos{0, 1, 0}).param1, c.facing}));
    EXPECT_EQ(name_at(c.side), c.floor_after);
    EXPECT_EQ(name_at(kStem - Pos{0, 1, 0}), "vkt_farming:soil_wet"); // the stem's own farmland stays
  }
  // Growing a carved pumpkin also asks for a golem check, which leaves this log line when the
  // creature module is absent.
  EXPECT_TRUE(ts.log.contains("golem checks of mobs_qd are not available"));
}

TEST_F(Gourds, LightTenGrowsStemStagesButNoGourd) {
  // A sealed room lit only by a jack o'lantern four cells from the stem.
  for (int x = -3; x <= 6; ++x)
    for (int z = -3; z <= 3; ++z)
      for (int y = -1; y <= 3; ++y)
        if (x == -3 || x == 6 || std::abs(z) == 3 || y == -1 || y == 3) set({x, y, z}, "vkt_core:stone");
  ground("vkt_core:dirt");
  set({4, 1, 0}, "vkt_farming:pumpkin_face_light");
  set(kStem, "vkt_farming:melontige_3");
  // Light falls by one per cell from the lantern's 14, so four cells away leaves 10.
  ASSERT_EQ(world().get_light(kStem), 10);
  // Light 10 is enough for a stem stage, as the call without the ignore-light argument shows.
  EXPECT_TRUE(farming->grow_plant("plant_melon_stem", kStem, world().get_node(kStem)));
  set(kStem, kMelonStem);
  for (int i = 0; i < 20; ++i) fire(kMelonRule, kStem);
  EXPECT_EQ(name_at(kStem), kMelonStem);
  // One cell nearer the light: a melon grows.
  set({4, 1, 0}, "vkt_core:stone");
  set({3, 1, 0}, "vkt_farming:pumpkin_face_light");
  // Three cells from the lantern leaves 11, the one extra level that the gourd rule needs.
  ASSERT_EQ(world().get_light(kStem), 11);
  fire(kMelonRule, kStem);
  // All four sides are free and fertile, so the direction of the bend is left open and only the
  // change is checked.
  EXPECT_NE(name_at(kStem), kMelonStem);
}

TEST_F(Gourds, PumpkinsAndLanternsWithoutTheCreatureModule) {
  player = &join({0, 1, 3});
  ground("vkt_core:dirt");
  set(kStem, kPumpkinStem);
  // The faceless pumpkin and the jack o'lantern do not bend a stem.
  set({1, 1, 0}, "vkt_farming:pumpkin");
  set({-1, 1, 0}, "vkt_farming:pumpkin_face_light");
  EXPECT_EQ(name_at(kStem), kPumpkinStem);
  set({0, 1, 1}, "vkt_farming:pumpkin_face");
  EXPECT_EQ(name_at(kStem), "vkt_farming:pumpkintige_linked_t");
  EXPECT_TRUE(ts.log.contains("golem checks of mobs_qd are not available"));
  const ItemDef& lantern = ts.def("vkt_farming:pumpkin_face_light");
  EXPECT_EQ(lantern.light_source, 14);
  EXPECT_FALSE(lantern.is_ground_content);
  EXPECT_EQ(ts.def("vkt_farming:pumpkin_face").group("armor_head"), 1);
  EXPECT_EQ(ts.def("vkt_farming:pumpkin_face").tiles.back(), "farming_pumpkin_face.png");
}

TEST_F(Gourds, StemAndMelonDrops) {
  // A stem may drop nothing, so the inner loop checks only what does fall, over 300 random draws
  // for a young, a mature and a bent stem.
  for (const char* stem : {"vkt_farming:pumpkin_3", kPumpkinStem, "vkt_farming:pumpkintige_linked_b"})
    for (int i = 0; i < 300; ++i)
      for (const ItemStack& s : world().node_drops(Node{stem})) EXPECT_EQ(s.name(), "vkt_farming:pumpkin_seeds");
  int seeds = 0;
  for (int i = 0; i < 3000; ++i)
    for (const ItemStack& s : world().node_drops(Node{"vkt_farming:melontige_5"})) {
      EXPECT_EQ(s.name(), "vkt_farming:melon_seeds");
      seeds += s.count();
    }
  // Mean seeds per dig: one with chance 1/6, two with 5/186 and three with 1/155, about 0.24
  // together. Over 3000 draws the mean strays by about 0.01, so 0.04 leaves ample room.
  EXPECT_NEAR(seeds / 3000.0, 1.0 / 6 + 2 * 5.0 / 186 + 3.0 / 155, 0.04);
  for (int i = 0; i < 300; ++i) {
    const auto drops = world().node_drops(Node{"vkt_farming:melon"});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].name(), "vkt_farming:melon_item");
    EXPECT_GE(drops[0].count(), 3);
    EXPECT_LE(drops[0].count(), 7);
  }
}

TEST_F(Gourds, HelpAliasesAndRecipes) {
  Doc* doc = find_doc(ts.api());
  ASSERT_NE(doc, nullptr);
  // Bent stems share the help entry of the mature stem, and later stages that of the first stage.
  const std::pair<const char*, const char*> aliases[] = {
      {"vkt_farming:melontige_linked_r", kMelonStem}, {"vkt_farming:pumpkintige_linked_b", kPumpkinStem},
      {"vkt_farming:melontige_4", "vkt_farming:melontige_1"}, {"vkt_farming:pumpkin_7", "vkt_farming:pumpkin_1"}};
  for (const auto& [alias, entry] : aliases) {
    auto found = doc->get_entry("nodes", alias);
    ASSERT_TRUE(found) << alias;
    EXPECT_EQ(found->entry_id, entry);
  }
  // Fills a grid of the given width row by row and returns the result as an item string, in which
  // a count of 1 is left out and a larger one is appended, as in "pumpkin_seeds 4".
  auto craft = [&](int width, std::vector<std::string> cells) {
    CraftGrid grid{.width = width};
    for (const std::string& c : cells) grid.items.push_back(c.empty() ? ItemStack() : ItemStack(c));
    return ts.api().crafts().craft(grid).item.to_string();
  };
  const std::string m = "vkt_farming:melon_item";
  EXPECT_EQ(craft(3, {m, m, m, m, m, m, m, m, m}), "vkt_farming:melon");
  EXPECT_EQ(craft(1, {m}), "vkt_farming:melon_seeds");
  EXPECT_EQ(craft(1, {"vkt_farming:pumpkin"}), "vkt_farming:pumpkin_seeds 4");
  EXPECT_EQ(craft(1, {"vkt_farming:pumpkin_face"}), "vkt_farming:pumpkin_seeds 4");
  // Two cells at width 1 form a column, the pumpkin above the torch.
  EXPECT_EQ(craft(1, {"vkt_farming:pumpkin_face", "vkt_torches:torch"}), "vkt_farming:pumpkin_face_light");
  EXPECT_EQ(ts.api().crafts().recipes_for("vkt_farming:pumpkin_pie").size(), 2u);
}
