#include "mods/vkt_hunger/hunger_values.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/text.h"

namespace vk {

std::string hunger_number_text(double v) {
  if (v == 0) v = 0; // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

double read_hunger_number(const std::string& text, double fallback, std::optional<double> max) {
  auto v = parse_double(text);
  if (!v || *v < 0) return fallback;
  return max ? std::min(*v, *max) : *v;
}

} // namespace vk
