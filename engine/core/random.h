#pragma once
// Seeded random generators. Every draw of the game goes through one of these so
// that tests can fix the sequence; secrets use the non-deterministic source.
#include <cstdint>
#include <string>

namespace vk {

// PCG32 (permuted congruential generator, XSH RR output).
class PcgRandom {
public:
  explicit PcgRandom(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t seq = 0xda3e39cb94b95bdbULL);
  void seed(uint64_t seed, uint64_t seq = 0xda3e39cb94b95bdbULL);
  uint32_t next();
  // Uniform integer in [min, max] (inclusive); min > max is swapped.
  int32_t range(int32_t min, int32_t max);
  // Uniform real in [0, 1).
  double uniform();
  // Approximately normal integer in [min, max] from the mean of num_trials draws.
  int32_t normal_range(int32_t min, int32_t max, int num_trials = 6);

private:
  uint64_t state_ = 0, inc_ = 0;
};

// A small linear congruential generator for features that want a cheap
// sequence of their own: next() gives 0..32767.
class PseudoRandom {
public:
  static constexpr int32_t kMax = 32767;
  explicit PseudoRandom(int64_t seed = 0) : state_(uint32_t(seed)) {}
  int32_t next();
  // Uniform integer in [min, max]; a range wider than kMax+1 is drawn in two parts.
  int32_t next(int32_t min, int32_t max);

private:
  uint32_t state_;
};

// The shared generator of the game: seeded once (from the wall clock in whole
// seconds, from `fixed_random_seed`, or by a test).
class SharedRandom {
public:
  void seed(uint64_t seed) { pcg_.seed(seed); seed_ = seed; }
  uint64_t seed_used() const { return seed_; }
  int32_t range(int32_t min, int32_t max) { return pcg_.range(min, max); }
  double uniform() { return pcg_.uniform(); }
  PcgRandom& generator() { return pcg_; }

private:
  PcgRandom pcg_;
  uint64_t seed_ = 0;
};

// Bytes from the operating system's non-deterministic source (lock secrets).
std::string secure_random_hex(size_t bytes);

} // namespace vk
