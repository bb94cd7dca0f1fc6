/*
 * Builds fractal value noise by hashing lattice points, blending the values around a position and
 * summing octaves of rising frequency. Single lookups go through value_noise_2d or value_noise_3d
 * for each octave. NoiseMap hashes the lattice over a whole box once per octave and interpolates
 * axis by axis, which saves repeated hashing. Both paths take their lattice values from the same
 * hash with seed + octave, so they agree up to float rounding. The map methods fill one shared
 * result buffer, so a returned reference shows new values after the next map call.
 */
#include "engine/mapgen/noise.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

// Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way. Changing a
// constant or a shift changes the noise everywhere.
inline uint32_t hash_lattice(int32_t x, int32_t y, int32_t z, int32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(z) * 0xcb1ab31fu ^
               uint32_t(seed) * 0x9e3779b9u;
  // Folding high bits down between the multiplications lets every input bit reach the low bits
  // too.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// A lattice value in [-1, 1].
inline double lattice(int32_t x, int32_t y, int32_t z, int32_t seed) {
  // Hash 0 gives -1 and the largest hash, 4294967295, gives 4294967295 / 2147483647.5 - 1 = 1.
  return double(hash_lattice(x, y, z, seed)) / 2147483647.5 - 1.0;
}

// The quintic keeps 0, 0.5 and 1 where they are but has zero slope at both ends, so cell borders
// show no crease; t = 0.25 becomes about 0.104.
inline double fade(double t, bool eased) { return eased ? t * t * t * (t * (t * 6 - 15) + 10) : t; }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Where each position of one axis falls on the lattice of one octave.
struct AxisSamples {
  std::vector<int32_t> cell;  // lattice cell, relative to `first`
  std::vector<float> weight;  // faded fraction inside the cell
  int32_t first = 0;          // lowest lattice index used
  int count = 0;              // lattice points needed (cells + 1)
  std::vector<int> run_end;   // per run of positions in one cell: one past its last position

  // Example: start -3, n 8, freq 0.25 gives positions -0.75 to 1, so first is -1, the cells are 0
  // 0 0 1 1 1 1 2, count is 4 and run_end is 3, 7, 8. Needs n of at least 1 and a positive freq,
  // which keeps the cells from going below 0.
  void build(int32_t start, int n, double freq, bool eased) {
    cell.resize(size_t(n));
    weight.resize(size_t(n));
    double u0 = start * freq;
    first = int32_t(std::floor(u0));
    int32_t last = first;
    for (int i = 0; i < n; ++i) {
      double u = (start + i) * freq;
      double f = std::floor(u);
      cell[size_t(i)] = int32_t(f) - first;
      weight[size_t(i)] = float(fade(u - f, eased));
      last = std::max(last, int32_t(f));
    }
    // One point for the inclusive range and one more for the far end of the last cell, so that
    // cell + 1 is a valid index for every position.
    count = last - first + 2;
    run_end.clear();
    for (int i = 1; i <= n; ++i)
      if (i == n || cell[size_t(i)] != cell[size_t(i) - 1]) run_end.push_back(i);
  }
};

// out[x] += amp * (noise along x), the row holding the lattice values already
// interpolated across the other axes. Runs of positions inside one lattice
// cell share their two ends, which keeps the inner loop simple.
template <bool Abs>
void add_row(const float* row, const AxisSamples& ax, float amp, float* out) {
  int x = 0;
  const float* w = ax.weight.data();
  for (int end : ax.run_end) {
    int32_t c = ax.cell[size_t(x)];
    float a = row[c], d = row[c + 1] - a;
    for (int i = x; i < end; ++i) {
      // The absolute value is taken after interpolation, as in the single lookups; taking it at
      // the lattice points would give a different shape.
      float v = a + d * w[i];
      out[i] += (Abs ? std::fabs(v) : v) * amp;
    }
    x = end;
  }
}

void add_row(const float* row, const AxisSamples& ax, float amp, float* out, bool absval) {
  // Choosing the variant once per row keeps the test out of the inner loop.
  if (absval) add_row<true>(row, ax, amp, out);
  else add_row<false>(row, ax, amp, out);
}

// Divides by the spreads unchecked, so it expects sanitized parameters.
double octave_sum_2d(const NoiseParams& np, double x, double z, int32_t seed) {
  double sum = 0, amp = 1, freq = 1;
  bool eased = np.is_eased();
  for (int o = 0; o < np.octaves; ++o) {
    // Adding the octave number to the seed gives each octave its own lattice, so octaves do not
    // repeat one pattern at other scales.
    double v = value_noise_2d(x * freq / np.spread.x, z * freq / np.spread.z, seed + o, eased);
    sum += (np.flags & noise_flags::absvalue ? std::fabs(v) : v) * amp;
    amp *= np.persistence;
    freq *= np.lacunarity;
  }
  return sum;
}

} // namespace

NoiseParams NoiseParams::sanitized() const {
  NoiseParams n = *this;
  // Written as !(s > 0) so that NaN is caught as well as zero and negative values.
  for (double* s : {&n.spread.x, &n.spread.y, &n.spread.z})
    if (!(*s > 0) || !std::isfinite(*s)) *s = 1;
  n.octaves = std::clamp(n.octaves, 1, 16);
  if (!std::isfinite(n.lacunarity) || n.lacunarity <= 0) n.lacunarity = 2;
  if (!std::isfinite(n.persistence)) n.persistence = 0.5;
  return n;
}

// The sum wraps modulo 2^32, so the low 32 bits of the world seed are what counts.
int32_t mix_noise_seed(int64_t world_seed, int32_t seed) { return int32_t(uint32_t(world_seed) + uint32_t(seed)); }

double value_noise_2d(double x, double y, int32_t seed, bool eased) {
  // Floor, not truncation: -0.25 belongs to cell -1 with fraction 0.75, which keeps the noise
  // continuous across zero.
  double fx = std::floor(x), fy = std::floor(y);
  int32_t ix = int32_t(fx), iy = int32_t(fy);
  double tx = fade(x - fx, eased), ty = fade(y - fy, eased);
  double a = lerp(lattice(ix, iy, 0, seed), lattice(ix + 1, iy, 0, seed), tx);
  double b = lerp(lattice(ix, iy + 1, 0, seed), lattice(ix + 1, iy + 1, 0, seed), tx);
  return lerp(a, b, ty);
}

double value_noise_3d(double x, double y, double z, int32_t seed, bool eased) {
  double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int32_t ix = int32_t(fx), iy = int32_t(fy), iz = int32_t(fz);
  double tx = fade(x - fx, eased), ty = fade(y - fy, eased), tz = fade(z - fz, eased);
  // Blends the two x neighbours of one lattice edge; four such edges are then reduced along y and
  // finally along z.
  auto row = [&](int32_t y_, int32_t z_) { return lerp(lattice(ix, y_, z_, seed), lattice(ix + 1, y_, z_, seed), tx); };
  double p0 = lerp(row(iy, iz), row(iy + 1, iz), ty);
  double p1 = lerp(row(iy, iz + 1), row(iy + 1, iz + 1), ty);
  return lerp(p0, p1, tz);
}

// With 3 octaves and persistence 0.6 this is 1 + 0.6 + 0.36 = 1.96. The parameters are used as
// given, so zero octaves yield 0.
double noise_amplitude(const NoiseParams& np) {
  double sum = 0, amp = 1;
  for (int o = 0; o < np.octaves; ++o) {
    sum += amp;
    amp *= np.persistence;
  }
  return sum;
}

// The second coordinate uses spread.z; spread.y plays no part in 2D.
double perlin_2d(const NoiseParams& np_in, double x, double z, int64_t world_seed) {
  NoiseParams np = np_in.sanitized();
  return np.offset + np.scale * octave_sum_2d(np, x, z, mix_noise_seed(world_seed, np.seed));
}

// Runs the same octave loop as octave_sum_2d, with y and its spread added.
double perlin_3d(const NoiseParams& np_in, double x, double y, double z, int64_t world_seed) {
  NoiseParams np = np_in.sanitized();
  int32_t seed = mix_noise_seed(world_seed, np.seed);
  double sum = 0, amp = 1, freq = 1;
  bool eased = np.is_eased();
  for (int o = 0; o < np.octaves; ++o) {
    double v = value_noise_3d(x * freq / np.spread.x, y * freq / np.spread.y, z * freq / np.spread.z, seed + o, eased);
    sum += (np.flags & noise_flags::absvalue ? std::fabs(v) : v) * amp;
    amp *= np.persistence;
    freq *= np.lacunarity;
  }
  return np.offset + np.scale * sum;
}

// The result buffer gets its full size here and is not resized later, so the dimensions are fixed
// for the life of the map.
NoiseMap::NoiseMap(const NoiseParams& np, int64_t world_seed, int sx, int sy, int sz)
    : np_(np.sanitized()), seed_(mix_noise_seed(world_seed, np.seed)), sx_(sx), sy_(sy), sz_(sz),
      result_(size_t(sx) * size_t(sy) * size_t(sz)) {}

// Per octave: lattice values over the box's cells, then interpolation first
// across z (and y) into one lattice row, then along x for every position.
const std::vector<float>& NoiseMap::map_2d(int32_t x0, int32_t z0) {
  // Octaves are added onto the buffer, so values left by an earlier call must go first.
  std::fill(result_.begin(), result_.end(), 0.0f);
  bool eased = np_.is_eased(), absval = np_.flags & noise_flags::absvalue;
  AxisSamples ax, az;
  std::vector<float> grid, row;
  double amp = 1, freq = 1;
  for (int o = 0; o < np_.octaves; ++o) {
    ax.build(x0, sx_, freq / np_.spread.x, eased);
    az.build(z0, sz_, freq / np_.spread.z, eased);
    // Lattice finer than the positions: evaluate each position directly.
    if (ax.count > sx_ + 1 || az.count > sz_ + 1) {
      // The grid would hold more points along an axis than there are positions to serve: 80
      // positions at a step of 2 span 160 lattice points.
      for (int z = 0; z < sz_; ++z)
        for (int x = 0; x < sx_; ++x) {
          double v = value_noise_2d((x0 + x) * freq / np_.spread.x, (z0 + z) * freq / np_.spread.z, seed_ + o, eased);
          result_[size_t(z) * size_t(sx_) + size_t(x)] += float((absval ? std::fabs(v) : v) * amp);
        }
      // The continue skips the update at the loop's end, so amplitude and frequency have to
      // advance here too.
      amp *= np_.persistence;
      freq *= np_.lacunarity;
      continue;
    }
    grid.resize(size_t(ax.count) * size_t(az.count));
    for (int j = 0; j < az.count; ++j)
      for (int i = 0; i < ax.count; ++i)
        grid[size_t(j) * size_t(ax.count) + size_t(i)] = float(lattice(ax.first + i, az.first + j, 0, seed_ + o));
    row.resize(size_t(ax.count));
    for (int z = 0; z < sz_; ++z) {
      const float* r0 = &grid[size_t(az.cell[size_t(z)]) * size_t(ax.count)];
      const float* r1 = r0 + ax.count;
      float wz = az.weight[size_t(z)];
      // Interpolating across z for the few lattice columns first leaves one blend per position
      // along x.
      for (int i = 0; i < ax.count; ++i) row[size_t(i)] = r0[i] + (r1[i] - r0[i]) * wz;
      add_row(row.data(), ax, float(amp), &result_[size_t(z) * size_t(sx_)], absval);
    }
    amp *= np_.persistence;
    freq *= np_.lacunarity;
  }
  // Applied once after all octaves, so offset and scale stay outside the per-octave absolute
  // value.
  for (float& v : result_) v = float(np_.offset + np_.scale * v);
  return result_;
}

// Narrows the grid in stages: z turns it into a plane, y turns the plane into a row, and add_row
// handles x.
const std::vector<float>& NoiseMap::map_3d(int32_t x0, int32_t y0, int32_t z0) {
  std::fill(result_.begin(), result_.end(), 0.0f);
  bool eased = np_.is_eased(), absval = np_.flags & noise_flags::absvalue;
  AxisSamples ax, ay, az;
  std::vector<float> grid, plane, row;
  double amp = 1, freq = 1;
  for (int o = 0; o < np_.octaves; ++o) {
    ax.build(x0, sx_, freq / np_.spread.x, eased);
    ay.build(y0, sy_, freq / np_.spread.y, eased);
    az.build(z0, sz_, freq / np_.spread.z, eased);
    if (ax.count > sx_ + 1 || ay.count > sy_ + 1 || az.count > sz_ + 1) {
      size_t k = 0;
      for (int z = 0; z < sz_; ++z)
        for (int y = 0; y < sy_; ++y)
          for (int x = 0; x < sx_; ++x, ++k) {
            double v = value_noise_3d((x0 + x) * freq / np_.spread.x, (y0 + y) * freq / np_.spread.y,
                                      (z0 + z) * freq / np_.spread.z, seed_ + o, eased);
            result_[k] += float((absval ? std::fabs(v) : v) * amp);
          }
      amp *= np_.persistence;
      freq *= np_.lacunarity;
      continue;
    }
    size_t nx = size_t(ax.count), ny = size_t(ay.count), nz = size_t(az.count);
    grid.resize(nx * ny * nz);
    for (size_t k = 0; k < nz; ++k)
      for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i)
          grid[(k * ny + j) * nx + i] =
              float(lattice(ax.first + int32_t(i), ay.first + int32_t(j), az.first + int32_t(k), seed_ + o));
    plane.resize(nx * ny);
    row.resize(nx);
    // Cells start at 0, so -1 matches none and the first z always builds the plane.
    int32_t plane_cell = -1;
    float plane_w = -1;
    for (int z = 0; z < sz_; ++z) {
      int32_t cz = az.cell[size_t(z)];
      float wz = az.weight[size_t(z)];
      // The plane depends on nothing but the z cell and weight, so it is reused when both repeat.
      if (cz != plane_cell || wz != plane_w) {
        const float* p0 = &grid[size_t(cz) * ny * nx];
        const float* p1 = p0 + ny * nx;
        for (size_t i = 0; i < ny * nx; ++i) plane[i] = p0[i] + (p1[i] - p0[i]) * wz;
        plane_cell = cz;
        plane_w = wz;
      }
      for (int y = 0; y < sy_; ++y) {
        const float* r0 = &plane[size_t(ay.cell[size_t(y)]) * nx];
        const float* r1 = r0 + nx;
        float wy = ay.weight[size_t(y)];
        for (size_t i = 0; i < nx; ++i) row[i] = r0[i] + (r1[i] - r0[i]) * wy;
        add_row(row.data(), ax, float(amp), &result_[(size_t(z) * size_t(sy_) + size_t(y)) * size_t(sx_)], absval);
      }
    }
    amp *= np_.persistence;
    freq *= np_.lacunarity;
  }
  for (float& v : result_) v = float(np_.offset + np_.scale * v);
  return result_;
}

} // namespace vk
