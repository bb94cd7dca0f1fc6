#pragma once
// The three hunger values as player metadata keeps them: decimal text with
// at most 14 significant digits, read back with fallbacks.
#include <optional>
#include <string>

namespace vk {

constexpr const char* kHungerKey = "vkt_hunger:hunger";
constexpr const char* kSaturationKey = "vkt_hunger:saturation";
constexpr const char* kExhaustionKey = "vkt_hunger:exhaustion";

// "20", "2.4", "0": whole numbers without a decimal point.
std::string hunger_number_text(double v);

// The stored number; `fallback` for an empty, non-numeric or negative text,
// and at most `max` (a stored value above the range is read as the top).
double read_hunger_number(const std::string& text, double fallback, std::optional<double> max);

} // namespace vk
