#pragma once
// The three hunger values as player metadata keeps them: decimal text with
// at most 14 significant digits (format_number), read back with fallbacks.
#include <optional>
#include <string>

namespace vk {

constexpr const char* kHungerKey = "vkt_hunger:hunger";
constexpr const char* kSaturationKey = "vkt_hunger:saturation";
constexpr const char* kExhaustionKey = "vkt_hunger:exhaustion";

// The stored number; `fallback` for an empty, non-numeric or negative text,
// and at most `max` (a stored value above the range is read as the top).
double read_hunger_number(const std::string& text, double fallback, std::optional<double> max);

} // namespace vk
