#include <tuple>

#include "trees_fixture.h"

using namespace vk;
using namespace vk::test;

namespace {

class Squares : public TreesTest {
protected:
  // Four saplings with their lowest-x, highest-z cell at `anchor`.
  void square(const Pos& anchor, const std::string& sapling) {
    for (const Pos& d : kSquare) plant(anchor + d, sapling);
  }
  // The trunk cells of one layer of the box around `p`.
  std::vector<Pos> trunk_layer(const Pos& p, int dy, const std::string& trunk) {
    return find(p + Pos{-8, dy, -8}, p + Pos{8, dy, 8}, {trunk});
  }
  static std::vector<Pos> cells(const Pos& anchor) {
    std::vector<Pos> out;
    for (const Pos& d : kSquare) out.push_back(anchor + d);
    std::sort(out.begin(), out.end(), [](const Pos& a, const Pos& b) {
      return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    });
    return out;
  }
  static constexpr Pos kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {1, 0, -1}};
};

struct Huge {
  const char* sapling;
  const char* trunk;
  int least_height; // trunk cells over each sapling cell, at least
};

const Huge kHuge[] = {
    {"vkt_core:junglesapling", "vkt_core:jungletree", 20},
    {"vkt_core:sprucesapling", "vkt_core:sprucetree", 18},
    {"vkt_core:darksapling", "vkt_core:darktree", 6},
};

} // namespace

// Whichever of the four saplings completes its step, the one tree stands on
// the whole square, anchored at its lowest-x, highest-z cell; the stages of
// the three others do not matter.
TEST_F(Squares, FourSaplingsGrowOneHugeTreeFromAnyCorner) {
  for (const Huge& h : kHuge) {
    for (const Pos& grower : {Pos{0, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{1, 0, -1}}) {
      SCOPED_TRACE(std::string(h.sapling) + " growing at corner " + pos_to_string(grower));
      const Pos anchor{0, 1, 0};
      square(anchor, h.sapling);
      set_stage(anchor + grower, 2);
      EXPECT_TRUE(grow(anchor + grower));
      // The saplings' own layer may carry roots beside the square as well.
      for (const Pos& c : cells(anchor)) EXPECT_EQ(at(c), h.trunk);
      for (int dy = 1; dy < h.least_height; ++dy)
        EXPECT_EQ(trunk_layer(anchor, dy, h.trunk), cells(anchor + Pos{0, dy, 0})) << "layer " << dy;
      EXPECT_TRUE(find(anchor + Pos{-8, 0, -8}, anchor + Pos{8, 0, 8}, {h.sapling}).empty());
      // Clear the tree for the next corner.
      VoxelBuffer air = world().read_area({-12, 0, -12}, {12, 40, 12});
      std::fill(air.content.begin(), air.content.end(), CONTENT_AIR);
      world().write_area(air);
    }
  }
}

// Driven by the clock: a square of jungle saplings grows one huge tree; a
// lone jungle sapling grows an ordinary one.
TEST_F(Squares, FourSaplingsOnTheClockGiveTheHugeJungleTreeOneGivesTheSmall) {
  const Pos anchor{-10, 1, 0}, lone{12, 1, 0};
  square(anchor, "vkt_core:junglesapling");
  plant(lone, "vkt_core:junglesapling");
  ts.step(1500, 1);
  EXPECT_EQ(trunk_layer(anchor, 5, "vkt_core:jungletree"), cells(anchor + Pos{0, 5, 0}));
  EXPECT_GE(find(anchor, anchor + Pos{0, 40, 0}, {"vkt_core:jungletree"}).size(), 20u);
  EXPECT_EQ(trunk_layer(lone, 5, "vkt_core:jungletree"), (std::vector<Pos>{lone + Pos{0, 5, 0}}));
  EXPECT_LE(find(lone, lone + Pos{0, 40, 0}, {"vkt_core:jungletree"}).size(), 14u);
}

// A lone dark oak never grows: it waits at stage 2 and tries again, and the
// fourth sapling that completes a square lets the next successful step of
// any of them grow the tree.
TEST_F(Squares, ALoneDarkOakWaitsForItsSquare) {
  const Pos anchor{0, 1, 0};
  plant(anchor, "vkt_core:darksapling");
  plant(anchor + Pos{1, 0, 0}, "vkt_core:darksapling");
  plant(anchor + Pos{0, 0, -1}, "vkt_core:darksapling");
  ts.step(1500, 1);
  for (const Pos& d : {Pos{0, 0, 0}, Pos{1, 0, 0}, Pos{0, 0, -1}}) {
    EXPECT_EQ(at(anchor + d), "vkt_core:darksapling");
    EXPECT_EQ(stage(anchor + d), 2);
  }
  plant(anchor + Pos{1, 0, -1}, "vkt_core:darksapling"); // stage 0
  EXPECT_TRUE(grow(anchor + Pos{1, 0, 0}));
  EXPECT_EQ(trunk_layer(anchor, 2, "vkt_core:darktree"), cells(anchor + Pos{0, 2, 0}));
}

// Only saplings of the same name make a square: a jungle sapling among
// spruce grows alone; with its species on all eight sides the first square
// (towards +x and -z) wins.
TEST_F(Squares, MixedSquaresDoNotCountAndTheFirstSquareWins) {
  const Pos mixed{-10, 1, 0};
  plant(mixed, "vkt_core:junglesapling");
  for (const Pos& d : {Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{1, 0, -1}}) plant(mixed + d, "vkt_core:sprucesapling");
  set_stage(mixed, 2);
  grow(mixed);
  EXPECT_EQ(trunk_layer(mixed, 2, "vkt_core:jungletree"), (std::vector<Pos>{mixed + Pos{0, 2, 0}}));
  for (const Pos& d : {Pos{1, 0, 0}, Pos{0, 0, -1}, Pos{1, 0, -1}})
    EXPECT_EQ(at(mixed + d), "vkt_core:sprucesapling");

  const Pos centre{10, 1, 0};
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) plant(centre + Pos{dx, 0, dz}, "vkt_core:sprucesapling");
  set_stage(centre, 2);
  grow(centre);
  EXPECT_EQ(trunk_layer(centre, 3, "vkt_core:sprucetree"), cells(centre + Pos{0, 3, 0}));
  for (const Pos& d : {Pos{-1, 0, 1}, Pos{0, 0, 1}, Pos{1, 0, 1}, Pos{-1, 0, 0}, Pos{-1, 0, -1}})
    EXPECT_EQ(at(centre + d), "vkt_core:sprucesapling");
}
