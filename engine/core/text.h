#pragma once
// Small text helpers: trimming, splitting and strict number parsing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

std::string_view trim(std::string_view s);
std::vector<std::string_view> split(std::string_view s, char sep);
// Splits on runs of blanks (spaces and tabs), dropping empty pieces.
std::vector<std::string_view> split_words(std::string_view s);
bool starts_with(std::string_view s, std::string_view prefix);
std::string to_lower(std::string_view s);

// The text with every byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD, as the serializer writes it: text that reaches stored
// records and answers always encodes.
std::string clean_utf8(std::string_view s);

// The whole text must be the number (blanks around it allowed); no overflow.
std::optional<int64_t> parse_int(std::string_view s);
// Finite decimal numbers only ("nan" and "inf" are refused).
std::optional<double> parse_double(std::string_view s);
// "true"/"false", "yes"/"no", "1"/"0", "on"/"off".
std::optional<bool> parse_bool(std::string_view s);

} // namespace vk
