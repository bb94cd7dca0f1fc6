// Grass blocks and mycelium spreading and dying back, and grass paths turning
// into dirt under solid nodes.
#include "engine/core/random.h"
#include "rules_fixture.h"

using namespace vk;

namespace {

constexpr Pos kUp{0, 1, 0};
const char* const kSpread = "Grass Block and Mycelium spread";
const char* const kDieBack = "Grass Block / Mycelium in darkness";
const char* const kPath = "Turn Grass Path below solid block into Dirt";

class SoilRules : public test::RulesTest {
protected:
  SoilRules() : player(join({0, 1, 0})) {}
  Player& player;
};

TEST_F(SoilRules, DirtTakesTheCoverOfALitGrassBlockOrMyceliumNearIt) {
  struct Case {
    const char* what;
    const char* source;
    Pos source_at; // from the dirt
    const char* cover;  // on the dirt, or nullptr
    const char* after;
  } cases[] = {
      {"grass beside", "vkt_core:dirt_with_grass", {1, 0, 0}, nullptr, "vkt_core:dirt_with_grass"},
      {"base grass three above", "default:dirt_with_grass", {1, 3, 1}, nullptr, "default:dirt_with_grass"},
      {"mycelium below", "vkt_core:mycelium", {-1, -1, 0}, nullptr, "vkt_core:mycelium"},
      {"grass out of the box", "vkt_core:dirt_with_grass", {2, 0, 0}, nullptr, "vkt_core:dirt"},
      {"under an opaque node", "vkt_core:dirt_with_grass", {1, 0, 0}, "vkt_core:stone", "vkt_core:dirt"},
      {"under water", "vkt_core:dirt_with_grass", {1, 0, 0}, "vkt_core:water_source", "vkt_core:dirt"},
      {"under glass", "vkt_core:dirt_with_grass", {0, 0, 1}, "vkt_core:glass", "vkt_core:dirt_with_grass"},
      {"a snowed grass block", "vkt_core:dirt_with_grass_snow", {1, 0, 0}, nullptr, "vkt_core:dirt"},
  };
  int x = -15;
  for (const Case& c : cases) {
    const Pos dirt{x, 5, -6};
    x += 4;
    set(dirt, "vkt_core:dirt");
    set(dirt + c.source_at, c.source);
    if (c.cover) set(dirt + kUp, c.cover);
    fire(kSpread, dirt);
    EXPECT_EQ(name_at(dirt), c.after) << c.what;
  }
}

TEST_F(SoilRules, SpreadNeedsLightOnTheDirtAndMoreOnTheSource) {
  // A source under a roof gives nothing, though the dirt is in daylight.
  set({0, 5, 0}, "vkt_core:dirt");
  set({1, 4, 0}, "vkt_core:dirt_with_grass");
  set({1, 5, 0}, "vkt_core:stone");
  fire(kSpread, {0, 5, 0});
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:dirt");
  // Dirt in a closed dark room takes nothing from a lit source outside its roof.
  fill({4, 4, -1}, {6, 6, 1}, "vkt_core:stone");
  set({5, 5, 0}, "air");
  set({5, 4, 0}, "vkt_core:dirt");
  set({6, 7, 0}, "vkt_core:dirt_with_grass");
  fire(kSpread, {5, 4, 0});
  EXPECT_EQ(name_at({5, 4, 0}), "vkt_core:dirt");
}

TEST_F(SoilRules, SpreadingMyceliumDigsThePlantOnTheDirt) {
  for (auto [x, plant] : {std::pair{0, "stand_in:sapling"}, std::pair{4, "vkt_core:reeds"}}) {
    set({x, 5, 3}, "vkt_core:dirt");
    set({x + 1, 5, 3}, "vkt_core:mycelium");
    set({x, 6, 3}, plant);
    fire(kSpread, {x, 5, 3});
    EXPECT_EQ(name_at({x, 5, 3}), "vkt_core:mycelium") << plant;
    EXPECT_EQ(name_at({x, 6, 3}), "air") << plant;
    EXPECT_EQ(items_near({x, 6, 3}), std::vector<std::string>{plant}) << plant;
  }
}

TEST_F(SoilRules, SpreadingMyceliumDigsAPlantThroughItsOwnDigOperation) {
  // A plant whose own dig operation keeps it (as a guarded double plant might).
  int own_digs = 0;
  ASSERT_TRUE(items().override_item("stand_in:sapling", [&own_digs](ItemDef& d) {
    d.on_dig = [&own_digs](Pos, const Node&, ObjectRef* digger) {
      EXPECT_EQ(digger, nullptr);
      ++own_digs;
      return false;
    };
  }));
  set({0, 5, 3}, "vkt_core:dirt");
  set({1, 5, 3}, "vkt_core:mycelium");
  set({0, 6, 3}, "stand_in:sapling");
  fire(kSpread, {0, 5, 3});
  EXPECT_EQ(name_at({0, 5, 3}), "vkt_core:mycelium");
  EXPECT_EQ(own_digs, 1);
  EXPECT_EQ(name_at({0, 6, 3}), "stand_in:sapling");
  EXPECT_TRUE(items_near({0, 6, 3}).empty());
}

class SeededSpread : public test::RulesTest {
protected:
  SeededSpread() : test::RulesTest({{"seed", "20240517"}}) { join({0, 1, 0}); }
};

TEST_F(SeededSpread, TheSourceIsDrawnFromOneSequenceOfTheWorldSeed) {
  // Each dirt has a mycelium (found first) and a grass block (second) beside
  // it; every firing draws the next number of the sequence seeded from `seed`.
  PseudoRandom expected(20240517);
  for (int i = 0; i < 12; ++i) {
    const Pos dirt{-14 + 2 * i, 5, 8};
    set(dirt, "vkt_core:dirt");
    set(dirt + Pos{0, 0, -1}, "vkt_core:mycelium");
    set(dirt + Pos{0, 0, 1}, "vkt_core:dirt_with_grass");
    fire(kSpread, dirt);
    const char* want = expected.next(1, 2) == 1 ? "vkt_core:mycelium" : "vkt_core:dirt_with_grass";
    EXPECT_EQ(name_at(dirt), want) << i;
  }
}

TEST_F(SoilRules, CoveredGrassOfEitherFamilyDiesBackToExtendedDirt) {
  struct Case {
    const char* soil;
    const char* cover;
    const char* after;
  } cases[] = {
      {"default:dirt_with_grass", "vkt_core:stone", "vkt_core:dirt"},
      {"vkt_core:dirt_with_grass", "vkt_core:water_source", "vkt_core:dirt"},
      {"vkt_core:mycelium", "vkt_core:cobble", "vkt_core:dirt"},
      {"vkt_core:dirt_with_grass", "vkt_core:glass", "vkt_core:dirt_with_grass"},
      {"vkt_core:mycelium", "stand_in:sapling", "vkt_core:mycelium"},
  };
  int x = -15;
  for (const Case& c : cases) {
    set({x, 5, 0}, c.soil);
    set({x, 6, 0}, c.cover);
    fire(kDieBack, {x, 5, 0});
    EXPECT_EQ(name_at({x, 5, 0}), c.after) << c.soil << " under " << c.cover;
    x += 3;
  }
  // Under unloaded space nothing changes.
  set({0, 31, 0}, "vkt_core:dirt_with_grass");
  fire(kDieBack, {0, 31, 0});
  EXPECT_EQ(name_at({0, 31, 0}), "vkt_core:dirt_with_grass");
}

TEST_F(SoilRules, SolidNodesPlacedOnAGrassPathTurnItIntoDirt) {
  auto place_on = [this](const Pos& path, const std::string& item) {
    player.set_wielded_item(ItemStack(item, 2));
    return ts.api().actions().place(player, PointedThing::node(path, path + kUp));
  };
  set({2, 0, 0}, "vkt_core:grass_path");
  EXPECT_TRUE(place_on({2, 0, 0}, "vkt_core:stone").placed);
  EXPECT_EQ(name_at({2, 0, 0}), "vkt_core:dirt");
  // A path on a path: the lower one becomes dirt.
  set({-2, 0, 0}, "vkt_core:grass_path");
  EXPECT_TRUE(place_on({-2, 0, 0}, "vkt_core:grass_path").placed);
  EXPECT_EQ(name_at({-2, 0, 0}), "vkt_core:dirt");
  EXPECT_EQ(name_at({-2, 1, 0}), "vkt_core:grass_path");
  // A plant is neither solid nor a dirtifier.
  set({0, 0, 2}, "vkt_core:grass_path");
  EXPECT_TRUE(place_on({0, 0, 2}, "stand_in:sapling").placed);
  EXPECT_EQ(name_at({0, 0, 2}), "vkt_core:grass_path");
}

TEST_F(SoilRules, AGrassPathUnderASolidNodeBecomesDirtAtAFiring) {
  set({0, 5, 0}, "vkt_core:grass_path");
  set({0, 6, 0}, "vkt_core:stone");
  set({3, 5, 0}, "vkt_core:grass_path");
  set({3, 6, 0}, "stand_in:sapling");
  set({0, 31, 3}, "vkt_core:grass_path");
  for (Pos p : {Pos{0, 5, 0}, Pos{3, 5, 0}, Pos{0, 31, 3}}) fire(kPath, p);
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:dirt");
  EXPECT_EQ(name_at({3, 5, 0}), "vkt_core:grass_path");
  EXPECT_EQ(name_at({0, 31, 3}), "vkt_core:grass_path");
}

TEST_F(SoilRules, DieBackRunsEveryEightSecondsOnAboutOneInFifty) {
  std::vector<Pos> covered;
  for (int x = -15; x <= 15; ++x)
    for (int z = -15; z <= 15; z += 2) {
      covered.push_back({x, 10, z});
      set({x, 10, z}, "vkt_core:dirt_with_grass");
      set({x, 11, z}, "vkt_core:stone");
    }
  auto died = [&] {
    int n = 0;
    for (const Pos& p : covered) n += name_at(p) != "vkt_core:dirt_with_grass";
    return n;
  };
  ts.step(7.5);
  EXPECT_EQ(died(), 0);
  ts.step(1);
  const int n = int(covered.size());
  // The base family's own die-back rule acts on the same nodes at the same
  // interval and chance: up to two in fifty, into either dirt.
  EXPECT_GT(died(), n / 200);
  EXPECT_LT(died(), n / 10);
}

} // namespace
