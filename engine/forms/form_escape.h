#pragma once
// Text escaping for the form language and the strict percent decoding of
// submitted field values.
#include <optional>
#include <string>
#include <string_view>

namespace vk {

// Escapes the characters the form language gives a meaning to ('\\', '[',
// ']', ';' and ','), so any text can be placed inside an element.
std::string escape_formspec(std::string_view text);

// Decodes "%XX" escapes (two hex digits); every other byte stands for itself.
// nullopt when a '%' is not followed by two hex digits.
std::optional<std::string> percent_decode(std::string_view text);

} // namespace vk
