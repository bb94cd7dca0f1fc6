#pragma once
// Number formatting that the game's texts use.
#include <string>

namespace vk {

std::string format_fixed(double v, int decimals); // "%.Nf"
inline std::string format_1f(double v) { return format_fixed(v, 1); }
inline std::string format_4f(double v) { return format_fixed(v, 4); }
// Up to 14 significant digits, without trailing zeros or a point when whole
// ("60", "1.5"); the texts that players read numbers in.
std::string format_number(double v);
// The shortest text that reads back as the same double ("0.1", "3", "-2.5").
std::string format_real(double v);

} // namespace vk
