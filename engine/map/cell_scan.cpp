#include "engine/map/cell_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vk {

int cells_marked(const content_t* content, const uint8_t* marked, uint16_t* out) {
  // No bounds test and no branch: every index is written, and kept when marked.
  int n = 0;
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
    out[n] = uint16_t(i);
    n += marked[content[i]];
  }
  return n;
}

int cells_holding(const content_t* content, const content_t* wanted, int count, uint16_t* out) {
  int n = 0;
#if defined(__SSE2__)
  // Sixteen cells at a time: one bit per cell that holds a wanted content.
  __m128i want[kScanCompareMax];
  for (int k = 0; k < count; ++k) want[k] = _mm_set1_epi16(int16_t(wanted[k]));
  for (int base = 0; base < MAP_BLOCKVOLUME; base += 16) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content + base));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(content + base + 8));
    __m128i hit_lo = _mm_setzero_si128(), hit_hi = _mm_setzero_si128();
    for (int k = 0; k < count; ++k) {
      hit_lo = _mm_or_si128(hit_lo, _mm_cmpeq_epi16(lo, want[k]));
      hit_hi = _mm_or_si128(hit_hi, _mm_cmpeq_epi16(hi, want[k]));
    }
    unsigned bits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(hit_lo, hit_hi)));
    while (bits) {
      out[n++] = uint16_t(base + __builtin_ctz(bits));
      bits &= bits - 1;
    }
  }
#else
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
    bool hit = false;
    for (int k = 0; k < count; ++k) hit |= content[i] == wanted[k];
    out[n] = uint16_t(i);
    n += hit;
  }
#endif
  return n;
}

} // namespace vk
