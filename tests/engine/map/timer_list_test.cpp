#include "engine/map/timer_list.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace vk;

namespace {

// A block's timers answer as the ordered map they replace: the same cells,
// in index order, for every way the world and the block store use them.
TEST(BlockTimersTest, AnswersAsAnOrderedMapOfCells) {
  std::mt19937 rng(3);
  BlockTimers timers;
  std::map<uint16_t, NodeTimer> plain;
  for (int op = 0; op < 20000; ++op) {
    const uint16_t cell = uint16_t(rng() % 300);
    const NodeTimer t{double(rng() % 30), double(rng() % 7) / 4};
    switch (rng() % 5) {
    case 0:
      ASSERT_EQ(timers.erase(cell), plain.erase(cell));
      break;
    case 1: {
      auto [it, added] = timers.emplace(cell, t);
      auto [want, want_added] = plain.emplace(cell, t);
      ASSERT_EQ(added, want_added);
      ASSERT_EQ(it->second, want->second);
      break;
    }
    case 2:
      timers[cell] = t;
      plain[cell] = t;
      break;
    case 3: // erasing while walking, as a block about to be written drops the fired ones
      for (auto it = timers.begin(); it != timers.end();) it = it->first % 7 == cell % 7 ? timers.erase(it) : ++it;
      std::erase_if(plain, [&](const auto& kv) { return kv.first % 7 == cell % 7; });
      break;
    default:
      ASSERT_EQ(timers.find(cell) != timers.end(), plain.count(cell) == 1);
      if (plain.count(cell)) {
        ASSERT_EQ(timers.at(cell), plain.at(cell));
      }
    }
    ASSERT_EQ(timers.size(), plain.size());
  }
  auto want = plain.begin();
  for (const auto& [cell, t] : timers) {
    ASSERT_NE(want, plain.end());
    EXPECT_EQ(cell, want->first);
    EXPECT_EQ(t, want->second);
    ++want;
  }
  EXPECT_EQ(want, plain.end());
}

} // namespace
