/*
 * Turns positions into text and back, scales real vectors to length 1, and packs integer positions
 * into one key. Parsing strips outer brackets, splits the rest and converts each part. A wrong
 * count of numbers or one bad number gives nullopt, not a partly filled vector.
 */
#include "engine/core/vec.h"

#include "engine/core/format.h"
#include "engine/core/string_warnings.h"
#include "engine/core/text.h"

namespace vk {

Vec3d normalize(const Vec3d& v) {
  double len = v.length();
  if (len == 0) return {0, 0, 0};
  return v / len;
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::string pos_to_string(const Pos& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
}

std::string pos_to_string(const Vec3d& v) {
  return "(" + format_real(v.x) + "," + format_real(v.y) + "," + format_real(v.z) + ")";
}
VK_GCC_STRING_FALSE_POSITIVES_ON

std::optional<Vec3d> parse_vec(std::string_view text) {
  std::string_view t = trim(text);
  // Brackets come off as a pair or not at all; the size test stands first because front and back
  // need a non-empty text.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  auto parts = split(t, ',');
  // Older files write the three numbers apart by blanks: "1.5 -2 3".
  if (parts.size() == 1) parts = split_words(t);
  if (parts.size() != 3) return std::nullopt;
  Vec3d v;
  double* out[3] = {&v.x, &v.y, &v.z};
  for (int i = 0; i < 3; ++i) {
    auto d = parse_double(parts[i]);
    if (!d) return std::nullopt;
    *out[i] = *d;
  }
  return v;
}

std::optional<Pos> parse_pos(std::string_view text) {
  std::string_view t = trim(text);
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  auto parts = split(t, ',');
  if (parts.size() != 3) return std::nullopt;
  Pos p;
  int32_t* out[3] = {&p.x, &p.y, &p.z};
  for (int i = 0; i < 3; ++i) {
    auto n = parse_int(parts[i]);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    *out[i] = int32_t(*n);
  }
  return p;
}

int64_t hash_pos(const Pos& p) {
  // (1,-1,0) becomes 0x8001 for x, 0x7FFF for y and 0x8000 for z, together 0x80007FFF8001;
  // unhash_pos takes 0x8000 off each 16-bit part again.
  return (int64_t(p.z + 0x8000) << 32) | (int64_t(p.y + 0x8000) << 16) | int64_t(p.x + 0x8000);
}

Pos unhash_pos(int64_t h) {
  return {int32_t(h & 0xFFFF) - 0x8000, int32_t((h >> 16) & 0xFFFF) - 0x8000, int32_t((h >> 32) & 0xFFFF) - 0x8000};
}

} // namespace vk
