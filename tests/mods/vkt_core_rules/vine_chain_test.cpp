// Digging a vine takes the chain of unheld vines below it along, one vine
// after the other, each through the ordinary dig.
#include <algorithm>
#include <cstdint>

#include "rules_fixture.h"

using namespace vk;

namespace {

constexpr uint8_t kWallPlusX = 2;

class VineChain : public test::RulesTest {
protected:
  // Vines from `top` down to `bottom` at x = 0, z = 0, all hanging towards +x.
  void hang(int top, int bottom) {
    for (int y = top; y >= bottom; --y) set({0, y, 0}, "vkt_core:vine", kWallPlusX);
  }
  bool dig(const Pos& p, ObjectRef* digger = nullptr) {
    const ItemDef* def = items().find("vkt_core:vine");
    return def && def->on_dig && def->on_dig(p, world().get_node(p), digger);
  }
};

TEST_F(VineChain, DiggingTakesTheUnheldChainDownToAVineOnAWall) {
  set({1, 10, 0}, "vkt_core:stone");
  set({1, 5, 0}, "vkt_core:stone");
  hang(10, 3);
  int dug = 0;
  ts.api().actions().register_on_dignode([&dug](Pos, const Node& n, ObjectRef*) { dug += n.name == "vkt_core:vine"; });
  Player& sam = join({-2, 1, 0});
  ASSERT_TRUE(dig({0, 10, 0}, &sam));
  for (int y = 10; y >= 6; --y) EXPECT_EQ(name_at({0, y, 0}), "air") << y;
  // The vine facing the lower stone holds, and so does the one hanging from it.
  EXPECT_EQ(name_at({0, 5, 0}), "vkt_core:vine");
  EXPECT_EQ(name_at({0, 4, 0}), "vkt_core:vine");
  EXPECT_EQ(dug, 5); // each vine went through the ordinary dig and its callbacks
}

TEST_F(VineChain, AVineOfAnotherMountingOnItsOwnWallStays) {
  set({1, 10, 0}, "vkt_core:stone");
  hang(10, 8);
  set({0, 7, 1}, "vkt_core:stone");
  set({0, 7, 0}, "vkt_core:vine", 4); // hangs towards +z
  ASSERT_TRUE(dig({0, 10, 0}));
  EXPECT_EQ(name_at({0, 8, 0}), "air");
  EXPECT_EQ(name_at({0, 7, 0}), "vkt_core:vine");
}

TEST_F(VineChain, AProtectedVineStopsTheChain) {
  set({1, 10, 0}, "vkt_core:stone");
  hang(10, 6);
  world().set_protection_handler([](const Pos& p, const std::string&) { return p.y == 8; });
  Player& sam = join({-2, 1, 0});
  ASSERT_TRUE(dig({0, 10, 0}, &sam));
  EXPECT_EQ(name_at({0, 9, 0}), "air");
  for (int y = 8; y >= 6; --y) EXPECT_EQ(name_at({0, y, 0}), "vkt_core:vine") << y;
}

TEST_F(VineChain, ALongChainDigsWithoutNesting) {
  constexpr int kLength = 3000;
  world().emerge_area({0, -kLength, 0}, {1, 40, 1});
  set({1, 10, 0}, "vkt_core:stone");
  hang(10, 11 - kLength);
  // Each vine's dig callbacks run at the same stack depth when the chain is
  // dug in a loop; nested digs would go deeper with every vine.
  uintptr_t lowest = UINTPTR_MAX, highest = 0;
  int dug = 0;
  ts.api().actions().register_on_dignode([&](Pos, const Node&, ObjectRef*) {
    volatile char marker = 0;
    const auto at = reinterpret_cast<uintptr_t>(&marker);
    lowest = std::min(lowest, at);
    highest = std::max(highest, at);
    ++dug;
  });
  ASSERT_TRUE(dig({0, 10, 0}));
  EXPECT_EQ(dug, kLength);
  EXPECT_EQ(name_at({0, 11 - kLength, 0}), "air");
  EXPECT_LT(highest - lowest, 256u);
}

} // namespace
