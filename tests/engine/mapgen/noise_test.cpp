/*
 * Checks the noise functions by comparing them with themselves, with their stated bounds and with
 * the bulk maps. Single values serve as the reference: once they are shown to be repeatable and
 * bounded, the maps must reproduce them at every sampled point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/mapgen/noise.h"

namespace vk {
namespace {

// The three spreads differ, so a mix-up of axes would change the values.
NoiseParams params(int octaves = 3) {
  NoiseParams n;
  n.offset = 10, n.scale = 4, n.spread = {37, 23, 51}, n.seed = 77, n.octaves = octaves, n.persistence = 0.6;
  return n;
}

TEST(Noise, SingleValuesAreDeterministicAndSeeded) {
  NoiseParams n = params();
  EXPECT_EQ(perlin_3d(n, 12.5, -7, 300, 5), perlin_3d(n, 12.5, -7, 300, 5));
  EXPECT_EQ(perlin_2d(n, -4000, 91, 5), perlin_2d(n, -4000, 91, 5));
  int differ = 0;
  // Only the last argument, the world seed, changes here. A few equal values are tolerated, so
  // more than 15 of 20 must differ.
  for (int i = 0; i < 20; ++i) differ += perlin_3d(n, i * 7, i, i * 3, 5) != perlin_3d(n, i * 7, i, i * 3, 6);
  EXPECT_GT(differ, 15);
  NoiseParams other = n;
  other.seed = 78;
  EXPECT_NE(perlin_2d(n, 3.3, 4.4, 5), perlin_2d(other, 3.3, 4.4, 5));
}

TEST(Noise, ValuesStayWithinOffsetAndScaledAmplitude) {
  for (uint32_t flags : {noise_flags::defaults, 0u, noise_flags::absvalue}) {
    NoiseParams n = params(4);
    n.flags = flags;
    double amp = noise_amplitude(n) * n.scale;
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 4000; ++i) {
      double v = perlin_3d(n, i * 1.37, i * -0.71, i * 2.9, 1);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_GE(lo, n.offset - amp - 1e-9);
    EXPECT_LE(hi, n.offset + amp + 1e-9);
    // The bounds above would also hold for a constant, so the values must cover a fair part of the
    // range.
    EXPECT_GT(hi - lo, amp * 0.3) << "noise should vary";
    if (flags == noise_flags::absvalue) {
      // With absolute values and a positive scale, nothing can fall below the offset.
      EXPECT_GE(lo, n.offset - 1e-9);
    }
  }
}

TEST(Noise, MapsMatchSingleValuesAndEachOther) {
  NoiseParams n = params();
  NoiseMap m2(n, 99, 20, 1, 15);
  const auto& r2 = m2.map_2d(-30, 100);
  for (int z = 0; z < 15; z += 3)
    for (int x = 0; x < 20; x += 4)
      EXPECT_NEAR(r2[size_t(z) * 20 + size_t(x)], perlin_2d(n, -30 + x, 100 + z, 99), 1e-4);
  NoiseMap m3(n, 99, 9, 11, 7);
  const auto& r3 = m3.map_3d(5, -20, 1000);
  for (int z = 0; z < 7; z += 2)
    for (int y = 0; y < 11; y += 3)
      for (int x = 0; x < 9; x += 2)
        EXPECT_NEAR(r3[(size_t(z) * 11 + size_t(y)) * 9 + size_t(x)], perlin_3d(n, 5 + x, -20 + y, 1000 + z, 99), 1e-4);
  // Two overlapping boxes agree where they overlap: chunks join without seams.
  NoiseMap a(n, 3, 16, 1, 16), b(n, 3, 16, 1, 16);
  auto ra = a.map_2d(0, 0);
  auto rb = b.map_2d(8, 0);
  for (int z = 0; z < 16; ++z)
    for (int x = 8; x < 16; ++x) EXPECT_FLOAT_EQ(ra[size_t(z) * 16 + size_t(x)], rb[size_t(z) * 16 + size_t(x - 8)]);
}

TEST(Noise, SpreadOfOneGivesIndependentValuesAndBadParamsAreSafe) {
  NoiseParams n;
  n.spread = {1, 1, 1}, n.octaves = 4, n.persistence = 0.5, n.seed = 10115;
  // With a spread of 1, neighbouring whole positions fall on different lattice points.
  EXPECT_NE(perlin_3d(n, 0, 0, 0, 1), perlin_3d(n, 1, 0, 0, 1));
  NoiseParams bad = n;
  // Zero, negative and NaN spreads and far too many octaves must still give finite numbers.
  bad.spread = {0, -5, NAN};
  bad.octaves = 1000;
  NoiseMap m(bad, 1, 4, 4, 4);
  for (float v : m.map_3d(0, 0, 0)) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(perlin_2d(bad, 1, 2, 3)));
}

} // namespace
} // namespace vk
