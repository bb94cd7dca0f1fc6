/*
 * Checks the seeded generators for repeatable, bounded output, the random hex strings for their
 * form, and the clock for its day arithmetic and replaceable time sources.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/clock.h"
#include "engine/core/random.h"

using namespace vk;

TEST(Random, SeededGeneratorsRepeatTheirSequence) {
  PcgRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    // Differences are gathered over all 100 draws, since two seeds may agree on a single one.
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
  PseudoRandom p(7), q(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p.next(), q.next());
}

TEST(Random, RangesStayInBoundsAndCoverThem) {
  PcgRandom r(1);
  PseudoRandom p(1);
  std::set<int> seen_pcg, seen_pseudo;
  // With 2000 draws over seven values, missing one is practically impossible, so the size checks
  // below are dependable.
  for (int i = 0; i < 2000; ++i) {
    int a = r.range(-3, 3), b = p.next(-3, 3);
    ASSERT_GE(a, -3); ASSERT_LE(a, 3);
    ASSERT_GE(b, -3); ASSERT_LE(b, 3);
    seen_pcg.insert(a);
    seen_pseudo.insert(b);
    double u = r.uniform();
    ASSERT_GE(u, 0.0); ASSERT_LT(u, 1.0);
    int wide = p.next(0, 100000);
    ASSERT_GE(wide, 0); ASSERT_LE(wide, 100000);
  }
  EXPECT_EQ(seen_pcg.size(), 7u);
  EXPECT_EQ(seen_pseudo.size(), 7u);
  EXPECT_EQ(r.range(5, 5), 5);
  // Bounds at the lowest int must not upset the range arithmetic.
  EXPECT_EQ(r.range(INT32_MIN, INT32_MIN), INT32_MIN);
  int n = r.normal_range(0, 10);
  EXPECT_GE(n, 0); EXPECT_LE(n, 10);
}

TEST(Random, SecretsAreHexAndDiffer) {
  std::string a = secure_random_hex(16), b = secure_random_hex(16);
  // Sixteen bytes give two hex digits each.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Clock, DayLengthAndWrap) {
  Clock c;
  c.set_time_of_day(0.0);
  c.advance(600); // half a day at time speed 72
  EXPECT_NEAR(c.time_of_day(), 0.5, 1e-12);
  // 1300 seconds at speed 72 are 93600, one day of 86400 plus 7200, which is a twelfth of a day.
  c.advance(700);
  EXPECT_NEAR(c.time_of_day(), 1.0 / 12, 1e-9);
  EXPECT_EQ(c.day_count(), 1);
  EXPECT_DOUBLE_EQ(c.game_time(), 1300);
  // Negative times wrap backwards into the day.
  c.set_time_of_day(-0.25);
  EXPECT_DOUBLE_EQ(c.time_of_day(), 0.75);
  c.set_wall_source([] { return 1234.5; });
  EXPECT_EQ(c.wall_time(), 1234.5);
}

TEST(Clock, ProcessorTimeCountsUpAndCanBeReplaced) {
  Clock c;
  const double before = c.processor_time();
  // Volatile keeps the loop from being optimised away.
  volatile double sink = 0;
  for (int i = 0; i < 2000000; ++i) sink = sink + i;
  EXPECT_GE(c.processor_time(), before);
  c.set_processor_source([] { return 2.5; });
  EXPECT_EQ(c.processor_time(), 2.5);
}
