/*
 * Turns metadata text into a number the hunger code can use: unusable or negative text gives the
 * fallback as it is, and only a parsed number is capped.
 */
#include "mods/vkt_hunger/hunger_values.h"

#include <algorithm>

#include "engine/core/text.h"

namespace vk {

double read_hunger_number(const std::string& text, double fallback, std::optional<double> max) {
  auto v = parse_double(text);
  if (!v || *v < 0) return fallback;
  return max ? std::min(*v, *max) : *v;
}

} // namespace vk
