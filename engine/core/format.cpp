/*
 * Turns doubles into text in fixed, general and shortest round-trip form, each through a local
 * buffer.
 */
#include "engine/core/format.h"

#include <charconv>
#include <cstdio>

namespace vk {

std::string format_fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string format_number(double v) {
  // Negative zero compares equal to 0, so the assignment drops its sign.
  if (v == 0) v = 0; // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

std::string format_real(double v) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return format_fixed(v, 6);
  // to_chars writes no terminating zero, so the end pointer bounds the text.
  return std::string(buf, ptr);
}

} // namespace vk
