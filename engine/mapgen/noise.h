#pragma once
// Seeded fractal value noise in 2D and 3D, single values and maps over a box.
// Lattice values come from a hash of the lattice point and the seed, so the
// result depends only on the parameters, the seed and the position.
#include <cstdint>
#include <vector>

#include "engine/core/vec.h"

namespace vk {

namespace noise_flags {
constexpr uint32_t defaults = 0x01; // eased for maps and single values alike
constexpr uint32_t eased = 0x02;    // quintic fade between lattice points (else linear)
constexpr uint32_t absvalue = 0x04; // each octave contributes its absolute value
} // namespace noise_flags

struct NoiseParams {
  double offset = 0.0;
  double scale = 1.0;
  Vec3d spread{250, 250, 250};
  int32_t seed = 0;
  int octaves = 3;
  double persistence = 0.6;
  double lacunarity = 2.0;
  uint32_t flags = noise_flags::defaults;

  bool is_eased() const { return flags & (noise_flags::defaults | noise_flags::eased); }
  // The same parameters with non-positive spreads made 1 and octaves kept
  // between 1 and 16, so that bad input never divides by zero or stalls.
  NoiseParams sanitized() const;
};

// Raw lattice noise in [-1, 1].
double value_noise_2d(double x, double y, int32_t seed, bool eased);
double value_noise_3d(double x, double y, double z, int32_t seed, bool eased);

// offset + scale * sum over octaves; `world_seed` is mixed with params.seed.
double perlin_2d(const NoiseParams& np, double x, double z, int64_t world_seed);
double perlin_3d(const NoiseParams& np, double x, double y, double z, int64_t world_seed);

// The largest magnitude of the octave sum (before offset and scale).
double noise_amplitude(const NoiseParams& np);

// A noise evaluated over a box of whole positions. Results are stored x
// fastest, then y (3D only), then z, matching VoxelArea's order.
class NoiseMap {
public:
  NoiseMap(const NoiseParams& np, int64_t world_seed, int sx, int sy, int sz);
  // 2D map: sy must be 1; positions (x, z).
  const std::vector<float>& map_2d(int32_t x0, int32_t z0);
  const std::vector<float>& map_3d(int32_t x0, int32_t y0, int32_t z0);
  const std::vector<float>& result() const { return result_; }
  const NoiseParams& params() const { return np_; }
  int sx() const { return sx_; }
  int sy() const { return sy_; }
  int sz() const { return sz_; }

private:
  NoiseParams np_;
  int32_t seed_;
  int sx_, sy_, sz_;
  std::vector<float> result_, octave_;
};

int32_t mix_noise_seed(int64_t world_seed, int32_t seed);

} // namespace vk
