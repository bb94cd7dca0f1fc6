// The changes made after placement: the shrine's bricks, stairs and frame
// eyes, the temple's chests and pressure plates. Stand-ins play the nodes
// of modules this game does not have.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/inventory.h"
#include "structures_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

const std::vector<std::string> kBricks = {
    "vkt_core:stonebrick", "vkt_core:stonebrickmossy", "vkt_core:stonebrickcracked",
    "vkt_monster_eggs:monster_egg_stonebrick", "vkt_monster_eggs:monster_egg_stonebrickmossy",
    "vkt_monster_eggs:monster_egg_stonebrickcracked"};

// The shrine placed at `pos`, its corner at pos - (6, 0, 6).
FoundNodes shrine_bricks(StructuresServer& s, const Pos& pos) {
  // Both ends of the box count, so it spans 14 by 9 by 14 nodes.
  const Pos corner = pos - Pos{6, 0, 6};
  return s.world().find_nodes_in_area(corner, corner + Pos{13, 8, 13}, kBricks);
}

TEST(Shrine, BricksAgeByTheSequenceAndStairsKeepTheirFacing) {
  StructuresServer s({.stand_ins = true});
  const Pos pos{0, 0, 0};
  ASSERT_EQ(s.structures().generate_end_portal_shrine(pos), true);
  const FoundNodes bricks = shrine_bricks(s, pos);
  for (const std::string& name : kBricks) EXPECT_GT(bricks.counts.at(name), 0) << name;
  const Pos corner = pos - Pos{6, 0, 6};
  std::vector<std::string> stairs = kStandInStairs;
  const FoundNodes found = s.world().find_nodes_in_area(corner, corner + Pos{13, 8, 13}, stairs);
  EXPECT_EQ(found.positions.size(), 8u) << "every stair cell of the file is still a stair";
  int changed = 0;
  for (const Pos& p : found.positions) {
    const Node n = s.world().get_node(p);
    // With the corner at z -6 the dividing line is z 0: stairs before it need param2 0, the rest
    // 2.
    EXPECT_EQ(n.param2, p.z < corner.z + 6 ? 0 : 2) << n.name << " keeps its facing";
    changed += n.name.find("mossy") != std::string::npos || n.name.find("cracked") != std::string::npos;
    const bool outer = n.name.ends_with("_outer"), inner = n.name.ends_with("_inner");
    // The comparison works both ways: the outer corner stair must be at (-2, 1, -3), and no other
    // stair may have that shape.
    EXPECT_EQ(outer, (p == corner + Pos{4, 1, 3})) << "the shape stays";
    EXPECT_EQ(inner, (p == corner + Pos{8, 1, 9}));
  }
  EXPECT_GT(changed, 0);
}

TEST(Shrine, FramesGetEyesButNeverAll) {
  StructuresServer s({.stand_ins = true});
  size_t eyes_seen = 0;
  // Six runs use 12 frames and six use a single one. Eyes must stay fewer than frames, so a lone
  // frame may not get one, and every eye counted comes from the 72 frames of the first six runs,
  // about 7 at one in ten.
  for (int run = 0; run < 12; ++run) {
    const Pos pos{run * 20, 0, 0}, corner = pos - Pos{6, 0, 6};
    s.world().emerge_area(corner, corner + Pos{13, 8, 13});
    // The row above the file is inside the search box and left as it is.
    const size_t frames = run < 6 ? 12 : 1;
    for (size_t i = 0; i < frames; ++i)
      ASSERT_TRUE(s.world().set_node(corner + Pos{int(i), 8, 13}, Node{"vkt_portals:end_portal_frame", 0, 3}));
    ASSERT_EQ(s.structures().generate_end_portal_shrine(pos), true);
    const FoundNodes eyes =
        s.world().find_nodes_in_area(corner, corner + Pos{13, 8, 13}, {"vkt_portals:end_portal_frame_eye"});
    EXPECT_LT(eyes.positions.size(), frames);
    for (const Pos& p : eyes.positions) EXPECT_EQ(s.world().get_node(p).param2, 3) << "the rotation stays";
    eyes_seen += eyes.positions.size();
  }
  EXPECT_GT(eyes_seen, 0u) << "one frame in ten gets an eye";
}

TEST(Shrine, SameWorldSeedGivesTheSameBricksWhateverTheSharedSeed) {
  // Each call starts its own server and places two shrines, so the comparison also covers how the
  // sequence goes on after the first. Names are stored with their positions because the ageing of
  // each single brick has to match.
  auto bricks_of = [](const std::string& world_seed, uint64_t shared_seed) {
    StructuresServer s({.world_seed = world_seed, .shared_seed = shared_seed, .stand_ins = true});
    s.structures().generate_end_portal_shrine({0, 0, 0});
    s.structures().generate_end_portal_shrine({40, 0, 0});
    std::vector<std::pair<Pos, std::string>> out;
    for (const Pos& origin : {Pos{0, 0, 0}, Pos{40, 0, 0}})
      for (const Pos& p : shrine_bricks(s, origin).positions) out.emplace_back(p, s.name_at(p));
    return out;
  };
  const auto first = bricks_of("1234", 1);
  EXPECT_EQ(first, bricks_of("1234", 2));
  EXPECT_NE(first, bricks_of("99", 1));
}

// Stand-ins outside the temple's own cells but inside its search box.
struct TempleSite {
  // The corner lies 12 below, at y 8, and the other cells are counted from it, so moving pos moves
  // the whole site.
  Pos pos{0, 20, 0};
  Pos corner() const { return pos - Pos{0, 12, 0}; }
  // Subtracting -24 goes up: at the default position the second chest is at (-22, 32, -22), on the
  // outermost edge of the box, while the first is closer in at (-3, 8, -3).
  std::vector<Pos> chests() const { return {corner() - Pos{3, 0, 3}, corner() - Pos{22, -24, 22}}; }
  std::vector<Pos> plates() const {
    std::vector<Pos> out;
    for (int i = 0; i < 8; ++i) out.push_back(corner() - Pos{2 + i, 0, 10});
    return out;
  }
};

TEST(Temple, ChestsAreFilledAndAtMostFivePlatesGo) {
  StructuresServer s({.stand_ins = true});
  TempleSite site;
  int removed_total = 0;
  for (int run = 0; run < 4; ++run) {
    // The sites are 80 apart and each box is 45 wide, so the boxes of two runs do not overlap.
    site.pos.x = run * 80;
    s.world().emerge_area(site.corner() - Pos{22, 0, 22}, site.corner() + Pos{22, 24, 22});
    for (const Pos& p : site.chests()) ASSERT_TRUE(s.world().set_node(p, Node{"vkt_chests:chest"}));
    // swap_node runs no construct, so the text looked for on the remaining plates has to come from
    // generating the temple.
    for (const Pos& p : site.plates())
      s.world().swap_node(p, Node{"mesecons_pressureplates:pressure_plate_stone_off"});
    ASSERT_EQ(s.structures().generate_desert_temple(site.pos), true);
    for (const Pos& p : site.chests()) {
      const NodeMeta* meta = s.world().find_meta(p);
      ASSERT_TRUE(meta && meta->inventory().list("main"));
      EXPECT_FALSE(meta->inventory().list("main")->is_empty()) << "the second table gives four stacks";
    }
    int removed = 0;
    for (const Pos& p : site.plates()) {
      if (s.name_at(p) == "air") ++removed;
      else {
        const NodeMeta* meta = s.world().find_meta(p);
        EXPECT_TRUE(meta && meta->get_string("set_up") == "yes") << "a plate that stays is set up";
      }
    }
    EXPECT_LE(removed, 5);
    removed_total += removed;
  }
  // A single run is allowed to remove no plate, so just the sum over four runs has to be above
  // zero.
  EXPECT_GT(removed_total, 0);
}

TEST(Temple, WithoutStandInsThereIsNothingToFurnish) {
  StructuresServer s;
  EXPECT_EQ(s.structures().generate_desert_temple({0, 20, 0}), true);
  // The position's y 20 less the 12 nodes down to the corner gives y 8.
  EXPECT_EQ(s.name_at({0, 8, 0}), "default:sandstonebrick") << "the buried chamber's corner";
}

} // namespace
