/*
 * Two seeded generators and a hex string maker that draws from std::random_device instead. Each
 * seeded draw advances the generator's own state, so the same seed and the same order of calls
 * repeat the sequence. Adding or dropping one call shifts the results after it.
 */
#include "engine/core/random.h"

#include <random>
#include <utility>

namespace vk {

PcgRandom::PcgRandom(uint64_t s, uint64_t seq) { seed(s, seq); }

void PcgRandom::seed(uint64_t s, uint64_t seq) {
  state_ = 0;
  // Must be odd for the state to reach its full period of 2^64.
  inc_ = (seq << 1u) | 1u;
  next();
  state_ += s;
  next();
}

uint32_t PcgRandom::next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int32_t PcgRandom::range(int32_t min, int32_t max) {
  if (min > max) std::swap(min, max);
  uint64_t span = uint64_t(int64_t(max) - int64_t(min)) + 1;
  // The full 32-bit range has 2^32 values, which would become 0 as a 32-bit bound; a raw draw
  // already covers it.
  if (span > 0xFFFFFFFFull) return int32_t(int64_t(min) + next());
  // Rejection sampling keeps the draw unbiased.
  uint32_t bound = uint32_t(span);
  // This is 2^32 mod bound. For bound 10 it is 6: draws 0 to 5 are dropped, leaving 4294967290
  // values, a multiple of 10.
  uint32_t threshold = uint32_t(-bound) % bound;
  for (;;) {
    uint32_t r = next();
    if (r >= threshold) return int32_t(int64_t(min) + r % bound);
  }
}

double PcgRandom::uniform() { return next() / 4294967296.0; }

int32_t PcgRandom::normal_range(int32_t min, int32_t max, int num_trials) {
  if (num_trials < 1) num_trials = 1;
  int64_t acc = 0;
  for (int i = 0; i < num_trials; ++i) acc += range(min, max);
  return int32_t(acc / num_trials);
}

int32_t PseudoRandom::next() {
  state_ = state_ * 1103515245u + 12345u;
  return int32_t((state_ / 65536u) % 32768u);
}

int32_t PseudoRandom::next(int32_t min, int32_t max) {
  if (min > max) std::swap(min, max);
  int64_t span = int64_t(max) - int64_t(min) + 1;
  // next() gives 15 bits, so a wider span joins two draws into 30.
  if (span <= kMax + 1) return int32_t(min + next() % span);
  int64_t r = (int64_t(next()) * (kMax + 1) + next()) % span;
  return int32_t(min + r);
}

std::string secure_random_hex(size_t bytes) {
  static const char* digits = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  out.reserve(bytes * 2);
  for (size_t i = 0; i < bytes; ++i) {
    unsigned v = rd() & 0xFF;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

} // namespace vk
