// The igloo: the top alone where the ground is too shallow, otherwise an
// unbroken ladder shaft walled with bricks down to a basement with loot.
#include <gtest/gtest.h>

#include <set>

#include "engine/content/inventory.h"
#include "structures_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

// offset leads from the igloo's position to the open hatch cell, chest from the basement's lowest
// corner to its chest, and mounting is the param2 expected on each ladder node below the hatch.
struct Hatch {
  Pos offset;
  uint8_t mounting;
  Pos chest;
};

// The offsets are those of rotation 0 turned within a 9 by 7 footprint. For 90 degrees a cell (x,
// z) moves to (z, 8 - x), so the hatch at (7, 3) lands on (3, 1) and the chest at (5, 5) on (5,
// 3).
const std::map<std::string, Hatch> kHatches = {
    {"0", {{7, -1, 3}, 2, {5, 1, 5}}},
    {"90", {{3, -1, 1}, 5, {5, 1, 3}}},
    {"180", {{1, -1, 3}, 3, {3, 1, 1}}},
    {"270", {{3, -1, 7}, 4, {1, 1, 5}}},
};

const std::set<std::string> kShaftBricks = {"vkt_core:stonebrick", "vkt_core:stonebrickcracked",
                                            "vkt_monster_eggs:monster_egg_stonebrick",
                                            "vkt_monster_eggs:monster_egg_stonebrickcracked"};

class Igloo : public ::testing::Test {
protected:
  // Checks the shaft and basement below an igloo at `pos`; answers the depth.
  int check_basement(const Pos& pos, const std::string& rotation) {
    const Hatch& h = kHatches.at(rotation);
    const Pos door = pos + h.offset;
    EXPECT_EQ(s.name_at(door), "air") << "the hatch stays open without a trapdoor module";
    // The walk goes down from under the hatch to the first node that is no ladder. Without any
    // ladder it stops at once and the depth comes out as 2, which fails the range checks of the
    // tests.
    Pos cell = door - Pos{0, 1, 0};
    while (s.name_at(cell) == "vkt_core:ladder") {
      EXPECT_EQ(s.world().get_node(cell).param2, h.mounting) << pos_to_string(cell);
      cell.y -= 1;
    }
    const int depth = pos.y - (cell.y);
    EXPECT_EQ(s.name_at(cell), "vkt_core:stonebrick") << "the basement floor ends the shaft";
    // The three ladder cells just above the floor are left out of the wall check. With pos.y 10
    // and depth 20 the floor is at -10, and rows 8 down to -6 are checked.
    for (int y = door.y - 1; y >= pos.y - depth + 4; --y)
      for (const Pos& side : {Pos{-1, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{0, 0, 1}})
        EXPECT_TRUE(kShaftBricks.count(s.name_at(Pos{door.x, y, door.z} + side))) << y;
    const Pos chest = pos - Pos{0, depth, 0} + h.chest;
    EXPECT_EQ(s.name_at(chest), "default:chest");
    const NodeMeta* meta = s.world().find_meta(chest);
    EXPECT_TRUE(meta && meta->inventory().list("main"));
    // An EXPECT does not end the function, so the pointers are tested again before use. ASSERT is
    // no choice here because the function returns a value.
    if (meta && meta->inventory().list("main")) {
      int gold = 0;
      for (const ItemStack& st : meta->inventory().list("main")->stacks()) gold += st.name() == "vkt_core:apple_gold";
      EXPECT_EQ(gold, 1) << "the first table always gives one golden apple";
    }
    return depth;
  }

  StructuresServer s;
};

TEST_F(Igloo, EveryRotationGetsItsShaftBasementAndChest) {
  std::set<std::string> rotations;
  // The rotation is not chosen here, so igloos are built 20 nodes apart until all four have turned
  // up, with 40 tries at most.
  for (int i = 0; i < 40 && rotations.size() < 4; ++i) {
    const Pos pos{i * 20, 10, 0};
    Json answer = s.ts.cmd("structure generate_igloo " + pos_to_string(pos));
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    ASSERT_EQ(answer["result"], true);
    const std::string rotation = answer["rotation"];
    rotations.insert(rotation);
    const int depth = check_basement(pos, rotation);
    EXPECT_GE(depth, 19);
    EXPECT_LE(depth, 52) << "y 10 leaves 52 nodes above the lava layer's clearance";
  }
  EXPECT_EQ(rotations.size(), 4u);
}

TEST_F(Igloo, ShallowGroundKeepsTheTopAlone) {
  // y -22 leaves a buffer of 20: the basement lies 19 or 20 nodes down.
  for (int i = 0; i < 6; ++i) {
    const Pos pos{i * 20, -22, 40};
    Json answer = s.ts.cmd("structure generate_igloo " + pos_to_string(pos));
    const int depth = check_basement(pos, answer["rotation"]);
    EXPECT_TRUE(depth == 19 || depth == 20) << depth;
  }
  // Ground at -23 is just one node lower than the -22 that still got a basement above.
  for (int y : {-23, -40}) {
    const Pos pos{0, y, 80};
    Json answer = s.ts.cmd("structure generate_igloo " + pos_to_string(pos));
    EXPECT_TRUE(answer["result"].is_null()) << "the top stands, the operation gives nothing";
    const Hatch& h = kHatches.at(answer["rotation"]);
    EXPECT_EQ(s.name_at(pos + h.offset), "air") << "the top's hatch";
    EXPECT_NE(s.name_at(pos + h.offset - Pos{0, 1, 0}), "vkt_core:ladder");
  }
}

TEST_F(Igloo, BasementWithAnotherRotationHasNoChest) {
  const Pos pos{0, 0, 120};
  EXPECT_EQ(s.structures().generate_igloo_basement(pos, "random"), true);
  // The chest cell depends on the rotation, so all four candidates are searched for the metadata a
  // furnished chest would hold.
  int chests = 0;
  for (const Hatch& h : {kHatches.at("0"), kHatches.at("90"), kHatches.at("180"), kHatches.at("270")})
    chests += s.world().find_meta(pos + h.chest) != nullptr;
  EXPECT_EQ(chests, 0);
}

} // namespace

namespace {

// The basement chest's items (slot order aside) after a shrine and a basement.
std::multiset<std::string> basement_loot(const std::string& world_seed, uint64_t shared_seed) {
  StructuresServer s({.world_seed = world_seed, .shared_seed = shared_seed});
  s.structures().generate_end_portal_shrine({0, 0, 0});
  const Pos pos{40, 0, 0};
  s.structures().generate_igloo_basement(pos, "0");
  // A multiset ignores which slot a stack lies in but still counts equal stacks separately.
  std::multiset<std::string> out;
  for (const ItemStack& st : s.world().find_meta(pos + Pos{5, 1, 5})->inventory().list("main")->stacks())
    if (!st.empty()) out.insert(st.to_string());
  return out;
}

TEST(IglooLoot, OneWorldSeedGivesTheSameBasementLoot) {
  const auto first = basement_loot("1234", 1);
  EXPECT_GE(first.size(), 3u) << "a golden apple and 2 to 8 stacks";
  EXPECT_EQ(first, basement_loot("1234", 5)) << "the shared generator only orders the slots";
  EXPECT_NE(first, basement_loot("4321", 1));
}

} // namespace
