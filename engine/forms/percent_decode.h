#pragma once
// The strict percent decoding of submitted field values.
#include <optional>
#include <string>
#include <string_view>

namespace vk {

// Decodes "%XX" escapes (two hex digits); every other byte stands for itself.
// nullopt when a '%' is not followed by two hex digits.
std::optional<std::string> percent_decode(std::string_view text);

} // namespace vk
